#pragma once

class TCommandLine;

namespace quendrel {

/**
 * Gives the command line's answer where the user sees it and returns its exit status. A Windows
 * program of the GUI subsystem that is started from Explorer, a shortcut or a dropped file has
 * no console, so there, as Qt's own command-line parser does, the answer is shown in a message
 * box titled Quendrel unless the program has a console or was handed standard handles. Elsewhere
 * it goes to its stream, as TCommandLine::answer() does.
 */
int deliverAnswer(const TCommandLine &commandLine);

} // namespace quendrel
