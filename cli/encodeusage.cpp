/*
 * Builds the help text of quendrel-encode as a TUsageText, once in English and once in German.
 * EncodeUsage() picks one of two builders that share no wording, so each language is a complete
 * text of its own: synopsis lines, a paragraph for each mode, the option list, then the exit
 * statuses. The texts are written by hand beside the code they describe. A change to an option, a
 * mode or an exit status therefore has to be made in both builders, or the two languages will tell
 * users different things.
 */
#include "encodeusage.h"

#include "encodeoptions.h"
#include "quendrel_config.h"

#include <string>

namespace quendrel {

namespace {

// Chains the calls on a temporary TUsageText and returns the result, so nothing is kept between
// calls. The long paragraphs are adjacent string literals that the compiler joins into one. Each
// piece must therefore carry its own space at the join, or two words run together.
TUsageText englishUsage()
{
    // A std::string rather than the bare constant, because "Usage: " + EncodeProgram would try to
    // add two character arrays, which does not compile. QUENDREL_NAME needs no such step: it
    // stands between literals and is joined to them at compile time, so it has to remain a string
    // literal macro.
    const std::string program = EncodeProgram;
    // The second and third synopsis lines start with seven spaces, the width of "Usage: ", so that
    // the program's name stands in one column. The digits in the last paragraph are typed out, not
    // taken from EncodeStatus: 0 is Success, 1 is Refused and 2 is Trouble, and a changed constant
    // would leave this text behind.
    return TUsageText()
        .line("Usage: " + program + " [--placeholder] [--] [ADDRESS...]")
        .line("       " + program + " --html [--in-place [--] FILE...]")
        .line("       " + program + " --site [--check] [--quiet] [--] FOLDER...")
        .paragraph("Writes the mailto link of each ADDRESS, or of each line of standard input "
                   "when no ADDRESS is given, as one line of HTML in which the scheme and every "
                   "character of the address are decimal character references, exactly as "
                   "the " QUENDREL_NAME
                   " window encodes it. A refused address is named on standard error.")
        .paragraph("With --html it reads an HTML page in UTF-8 instead and writes it with every "
                   "address a browser decodes, and the target of every mailto link, encoded the "
                   "same way, as --site does; nothing else changes. Standard error says how many "
                   "links there were.")
        .paragraph("With --site it protects every address of the sites built in each FOLDER, in "
                   "place: in HTML pages, XML feeds and sitemaps, and JSON files; every other file "
                   "is only checked. Standard output gets a summary, then each address left "
                   "legible as FILE:LINE:COLUMN: and why.")
        .option("--placeholder", "use LINK-TEXT as the link text instead of the address")
        .option("--html", "protect the addresses of the page on standard input")
        .option("--in-place", "with --html: rewrite each FILE in place instead")
        .option("--site", "protect every file of each FOLDER in place")
        .option("--check", "with --site: change nothing, report what is legible")
        .option("--quiet", "with --site: report only the addresses left legible")
        .option("--help", "show this help and exit")
        .option("--version", "show the version and exit")
        .option("--", "take every further argument as an address")
        .paragraph("Exit status: 0 when every address was encoded, 1 when any was refused, 2 "
                   "for an unknown option or when reading or writing failed. With --html: 0 "
                   "when every page was protected, 1 when any was refused or could not be "
                   "replaced, 2 for a usage error or when standard output could not be "
                   "written. With --site: 0 when no address is left legible, 1 when one is or a "
                   "file could not be read or replaced, 2 for a usage error.");
}

// Mirrors englishUsage() call for call: the same options in the same order, with only the
// descriptions and the operand names translated. The option names and LINK-TEXT stay as they are,
// since they are what the user types or finds in the output. The umlauts are plain narrow
// literals, so the bytes they become depend on the source and execution character sets the
// compiler is given.
TUsageText germanUsage()
{
    const std::string program = EncodeProgram;
    // "Aufruf: " is one character longer than "Usage: ", so the continuation lines here are
    // indented by eight spaces, not seven.
    return TUsageText()
        .line("Aufruf: " + program + " [--placeholder] [--] [ADRESSE...]")
        .line("        " + program + " --html [--in-place [--] DATEI...]")
        .line("        " + program + " --site [--check] [--quiet] [--] ORDNER...")
        .paragraph("Schreibt den mailto-Link jeder ADRESSE, oder jeder Zeile der Standardeingabe, "
                   "wenn keine ADRESSE angegeben ist, als eine Zeile HTML, in der das Schema und "
                   "jedes Zeichen der Adresse dezimale Zeichenreferenzen sind, genau so, wie das "
                   "Fenster von " QUENDREL_NAME " sie kodiert. Eine abgelehnte Adresse wird auf "
                   "der Standardfehlerausgabe genannt.")
        .paragraph("Mit --html liest es stattdessen eine HTML-Seite in UTF-8 und schreibt sie mit "
                   "jeder Adresse, die ein Browser dekodiert, und dem Ziel jedes mailto-Links "
                   "ebenso kodiert, wie es --site tut; sonst ändert sich nichts. Die "
                   "Standardfehlerausgabe sagt, wie viele Links es gab.")
        .paragraph("Mit --site schützt es jede Adresse der Websites, die in jedem ORDNER gebaut "
                   "sind, an Ort und Stelle: in HTML-Seiten, XML-Feeds und Sitemaps und "
                   "JSON-Dateien; jede andere Datei wird nur geprüft. Die Standardausgabe erhält "
                   "eine Zusammenfassung, dann jede lesbar gebliebene Adresse als "
                   "DATEI:ZEILE:SPALTE: und warum.")
        .option("--placeholder", "LINK-TEXT statt der Adresse als Linktext verwenden")
        .option("--html", "die Adressen der Seite auf der Standardeingabe schützen")
        .option("--in-place", "mit --html: stattdessen jede DATEI an ihrem Ort neu schreiben")
        .option("--site", "jede Datei jedes ORDNERS an ihrem Ort schützen")
        .option("--check", "mit --site: nichts ändern, melden, was lesbar ist")
        .option("--quiet", "mit --site: nur die lesbar gebliebenen Adressen melden")
        .option("--help", "diese Hilfe zeigen und beenden")
        .option("--version", "die Version zeigen und beenden")
        .option("--", "jedes weitere Argument als Adresse nehmen")
        .paragraph("Exit-Status: 0, wenn jede Adresse kodiert wurde, 1, wenn eine abgelehnt "
                   "wurde, 2 bei einer unbekannten Option oder wenn Lesen oder Schreiben "
                   "fehlschlug. Mit --html: 0, wenn jede Seite geschützt wurde, 1, wenn eine "
                   "abgelehnt wurde oder nicht ersetzt werden konnte, 2 bei einem Aufruffehler "
                   "oder wenn die Standardausgabe nicht geschrieben werden konnte. Mit --site: 0, "
                   "wenn keine Adresse lesbar bleibt, 1, wenn eine es bleibt oder eine Datei "
                   "nicht gelesen oder ersetzt werden konnte, 2 bei einem Aufruffehler.");
}

} // namespace

// Only UsageLanguage::German selects the German text; any other value, including one added to the
// enumeration later, falls back to English without a compiler message.
TUsageText EncodeUsage(UsageLanguage language)
{
    return language == UsageLanguage::German ? germanUsage() : englishUsage();
}

} // namespace quendrel
