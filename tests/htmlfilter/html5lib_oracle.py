#!/usr/bin/python3
"""Runs a mailto filter over every page of a folder and judges it with html5lib.

Usage: html5lib_oracle.py PAGES FILTER [ARG...]

FILTER reads a page on standard input and writes it to standard output. A page named
invalid-* must be refused: status 1, nothing written. For every other page, with html5lib
(scripting on, as in a browser) as the parser:
- the output's document tree equals the input's;
- no protected link's decoded href, nor an address that is a link's whole text, stands
  legible in the output's bytes, while every comment, script and style text does;
- outside the runs of decimal references the output is the input byte for byte, and each
  run is spelled in the input as something that decodes to the same value;
- the number of links the filter reports is the number the parser sees;
- run on its own output, the filter changes nothing.
"""
import os
import pathlib
import re
import subprocess
import sys

import html5lib

HTML = "http://www.w3.org/1999/xhtml"
SVG = "http://www.w3.org/2000/svg"
XLINK = "http://www.w3.org/1999/xlink"
WHITESPACE = " \t\n\f\r"
# A run of references may hold C1 controls as they are: no reference stands for them. It takes
# its quotes when it is a whole value, which an unquoted one gets.
REFERENCE_RUN = re.compile(rb'"(?:&#[0-9]+;|\xc2[\x80-\x9f])+"|(?:&#[0-9]+;|\xc2[\x80-\x9f])+')


def parse(data):
    document = html5lib.parse(data, treebuilder="dom", scripting=True)
    document.normalize()  # html5lib may split one text into several nodes
    return document


def dump(node, out, depth=0):
    """One line a node: its kind, namespace and name, attributes sorted, text."""
    attributes = ""
    if node.attributes:
        attributes = sorted((a.namespaceURI or "", a.name, a.value) for a in node.attributes.values())
    data = getattr(node, "data", None)
    out.append((depth, node.nodeType, node.namespaceURI, node.nodeName, repr(attributes), data))
    for child in node.childNodes:
        dump(child, out, depth + 1)
    return out


def elements(node):
    for child in node.childNodes:
        if child.nodeType == child.ELEMENT_NODE:
            yield child
            yield from elements(child)


def link_target(element):
    if element.localName not in ("a", "area") or element.namespaceURI not in (HTML, SVG):
        return None
    if element.localName == "area" and element.namespaceURI != HTML:
        return None
    href = element.getAttribute("href") if element.hasAttribute("href") else None
    if href is None and element.namespaceURI == SVG and element.hasAttributeNS(XLINK, "href"):
        href = element.getAttributeNS(XLINK, "href")
    if href is None or not url_before_scheme(href).lower().startswith("mailto:"):
        return None
    return href


def url_before_scheme(value):
    """The URL parser strips C0 controls and spaces around the value and drops tabs and newlines."""
    return re.sub("[\t\n\r]", "", value.strip("".join(map(chr, range(0x21)))))


def raw_texts(node):
    """Comments and the texts of script and style, which a filter must leave as written."""
    for child in node.childNodes:
        if child.nodeType == child.COMMENT_NODE:
            yield child.data
        elif child.nodeType == child.TEXT_NODE and node.localName in ("script", "style"):
            yield child.data
        yield from raw_texts(child)


# Every wait of the tests is scaled by one factor, larger for sanitizer builds and slow machines.
WAIT_SCALE = int(os.environ.get("QUENDREL_WAIT_SCALE", "1"))


def run(command, data):
    return subprocess.run(command, input=data, capture_output=True, timeout=60 * WAIT_SCALE)


def as_parsed(spelled, quote=""):
    """What html5lib reads from an attribute value (in its quotes, if any) or a text."""
    if quote or spelled[:1] in ("'", '"'):
        spelled = quote + spelled + quote
        return parse('<a x=%s>' % spelled).getElementsByTagName("a")[0].getAttribute("x")
    if spelled.startswith("&#") or spelled.strip(WHITESPACE) != spelled:
        return parse("<p>%s</p>" % spelled).getElementsByTagName("p")[0].firstChild.data
    return parse('<a x="%s">' % spelled).getElementsByTagName("a")[0].getAttribute("x")


def check_spans(source, output, failures):
    """Splits the output at its reference runs and finds the pieces between them in order."""
    pieces, runs, start = [], [], 0
    for match in REFERENCE_RUN.finditer(output):
        pieces.append(output[start:match.start()])
        runs.append(match.group())
        start = match.end()
    pieces.append(output[start:])
    if not source.startswith(pieces[0]) or not source.endswith(pieces[-1]):
        failures.append("the output's first or last bytes differ from the input's")
        return
    at = len(pieces[0])
    for spelled, piece in zip(runs, pieces[1:]):
        found = source.find(piece, at) if piece else at
        if piece is pieces[-1]:
            found = len(source) - len(piece)
        if found < at:
            failures.append("bytes outside the rewritten spans changed near %r" % piece[:40])
            return
        original = source[at:found].decode("utf-8")
        rewritten = spelled.decode("utf-8")
        quote = "'" if source[at - 1:at] == b"'" else ""
        if as_parsed(original, quote) != as_parsed(rewritten, quote):
            failures.append("%r was rewritten as %r, another value" % (original[:60], rewritten[:60]))
        at = found + len(piece)


def check_page(page, command):
    failures = []
    source = page.read_bytes()
    result = run(command, source)
    if page.name.startswith("invalid-"):
        if result.returncode != 1 or result.stdout:
            failures.append("not refused: status %d, %d bytes written" % (result.returncode, len(result.stdout)))
        if not result.stderr:
            failures.append("refused without a message")
        return failures
    if result.returncode != 0:
        return ["status %d: %s" % (result.returncode, result.stderr.decode(errors="replace"))]
    output = result.stdout
    before, after = parse(source), parse(output)
    if dump(before, []) != dump(after, []):
        failures.append("the document tree changed")

    text = output.decode("utf-8")
    links = [(e, link_target(e)) for e in elements(after)]
    links = [(e, href) for e, href in links if href is not None]
    for element, href in links:
        if href in text:
            failures.append("the href %r stands legible" % href)
        address = href.strip(WHITESPACE)[len("mailto:"):].split("?")[0]
        children = element.childNodes
        whole_text = len(children) == 1 and children[0].nodeType == children[0].TEXT_NODE
        if whole_text and address and children[0].data.strip(WHITESPACE) == address and address in text:
            failures.append("the link text %r stands legible" % address)
    for raw in raw_texts(before):
        if raw not in text:
            failures.append("%r was not kept as written" % raw[:60])

    reported = re.search(rb"(\d+)", result.stderr)
    if reported is None or int(reported.group(1)) != len(links):
        failures.append("reported %r, the parser sees %d links" % (result.stderr, len(links)))

    check_spans(source, output, failures)
    again = run(command, output)
    if again.returncode != 0 or again.stdout != output:
        failures.append("a second run changed the output")
    return failures


def main():
    pages = sorted(pathlib.Path(sys.argv[1]).glob("*.html"))
    command = sys.argv[2:]
    failed = 0
    for page in pages:
        failures = check_page(page, command)
        for failure in failures:
            print("%s: %s" % (page.name, failure))
        failed += bool(failures)
    print("%d passed, %d failed" % (len(pages) - failed, failed))
    return 1 if failed or not pages else 0


if __name__ == "__main__":
    sys.exit(main())
