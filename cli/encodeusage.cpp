#include "encodeusage.h"

#include "encodeoptions.h"
#include "quendrel_config.h"

#include <string>

namespace quendrel {

namespace {

TUsageText englishUsage()
{
    const std::string program = EncodeProgram;
    return TUsageText()
        .line("Usage: " + program + " [--placeholder] [--] [ADDRESS...]")
        .line("       " + program + " --html [--in-place [--] FILE...]")
        .paragraph("Writes the mailto link of each ADDRESS, or of each line of standard input "
                   "when no ADDRESS is given, as one line of HTML in which the scheme and every "
                   "character of the address are decimal character references, exactly as "
                   "the " QUENDREL_NAME
                   " window encodes it. A refused address is named on standard error.")
        .paragraph("With --html it reads an HTML page in UTF-8 instead and writes it with the "
                   "target of every mailto link, and a link text that is the address alone, "
                   "encoded the same way; nothing else changes. Standard error says how many "
                   "links were protected.")
        .option("--placeholder", "use LINK-TEXT as the link text instead of the address")
        .option("--html", "protect the mailto links of the page on standard input")
        .option("--in-place", "with --html: rewrite each FILE in place instead")
        .option("--help", "show this help and exit")
        .option("--version", "show the version and exit")
        .option("--", "take every further argument as an address")
        .paragraph("Exit status: 0 when every address was encoded, 1 when any was refused, 2 "
                   "for an unknown option or when reading or writing failed. With --html: 0 "
                   "when every page was protected, 1 when any was refused or could not be "
                   "replaced, 2 for a usage error or when standard output could not be "
                   "written.");
}

TUsageText germanUsage()
{
    const std::string program = EncodeProgram;
    return TUsageText()
        .line("Aufruf: " + program + " [--placeholder] [--] [ADRESSE...]")
        .line("        " + program + " --html [--in-place [--] DATEI...]")
        .paragraph("Schreibt den mailto-Link jeder ADRESSE, oder jeder Zeile der Standardeingabe, "
                   "wenn keine ADRESSE angegeben ist, als eine Zeile HTML, in der das Schema und "
                   "jedes Zeichen der Adresse dezimale Zeichenreferenzen sind, genau so, wie das "
                   "Fenster von " QUENDREL_NAME " sie kodiert. Eine abgelehnte Adresse wird auf "
                   "der Standardfehlerausgabe genannt.")
        .paragraph("Mit --html liest es stattdessen eine HTML-Seite in UTF-8 und schreibt sie mit "
                   "dem Ziel jedes mailto-Links und einem Linktext, der nur die Adresse ist, "
                   "ebenso kodiert; sonst ändert sich nichts. Die Standardfehlerausgabe sagt, wie "
                   "viele Links geschützt wurden.")
        .option("--placeholder", "LINK-TEXT statt der Adresse als Linktext verwenden")
        .option("--html", "die mailto-Links der Seite auf der Standardeingabe schützen")
        .option("--in-place", "mit --html: stattdessen jede DATEI an ihrem Ort neu schreiben")
        .option("--help", "diese Hilfe zeigen und beenden")
        .option("--version", "die Version zeigen und beenden")
        .option("--", "jedes weitere Argument als Adresse nehmen")
        .paragraph("Exit-Status: 0, wenn jede Adresse kodiert wurde, 1, wenn eine abgelehnt "
                   "wurde, 2 bei einer unbekannten Option oder wenn Lesen oder Schreiben "
                   "fehlschlug. Mit --html: 0, wenn jede Seite geschützt wurde, 1, wenn eine "
                   "abgelehnt wurde oder nicht ersetzt werden konnte, 2 bei einem Aufruffehler "
                   "oder wenn die Standardausgabe nicht geschrieben werden konnte.");
}

} // namespace

TUsageText EncodeUsage(UsageLanguage language)
{
    return language == UsageLanguage::German ? germanUsage() : englishUsage();
}

} // namespace quendrel
