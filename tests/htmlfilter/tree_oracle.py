#!/usr/bin/python3
"""Random tag soup read by the filter's tree rules and by a browser's parser.

Usage: tree_oracle.py DUMP_START_TAGS parse5|chromium [PAGES] [SEED]

Builds PAGES pages (default 2000) from the tags that the tree construction rules treat each
in their own way, and compares, for every start tag, whether it makes an element and in which
namespace, as dump_start_tags prints it and as the judge reads the page:
- parse5 (Debian's node-parse5, with source locations) for every page that has no select,
  no noframes and no end tag of an integration point: parse5 7 still reads select content by
  the old "in select" rules, which the standard and Chromium dropped, reads noframes in body
  as a plain element, and lets "</desc>" inside an HTML span close an SVG desc, which the
  standard and Chromium do not (an end tag in body closes HTML elements only);
- chromium (Debian's, headless) for the pages with select in them and a sample of the rest:
  each tag carries a data-q attribute, and the page, in an iframe, lists the namespace of
  every element that has one.
Pages are ASCII, so byte and UTF-16 offsets agree. Fails listing the first pages that differ.
"""
import html
import json
import os
import pathlib
import random
import re
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
TAGS = """b /b i /i a /a div /div p /p span /span svg /svg math /math mi /mi mtext foreignObject
/foreignObject desc title /title style /style script /script textarea /textarea table /table tr
/tr td /td th tbody caption /caption colgroup col template /template select /select option
optgroup /option frameset /frameset frame noframes /noframes body /body html /html head /head li
dd dt ul /ul h1 /h2 nobr /nobr font font+color /font annotation-xml annotation-xml+encoding
/annotation-xml button /button form /form input input+type area br /br plaintext xmp /xmp
noscript /noscript iframe /iframe g /g mglyph malignmark object /object marquee applet s u em
strong code /code hr img image keygen ruby rt rp center pre listing dl address /address /li /x x
/td /th /tbody /tr""".split()
TEXTS = ["x", " ", "<!--c-->", "<![CDATA[x]]>", "y"]
ATTRIBUTES = {"font": ' color=red', "annotation-xml": ' encoding="text/html"',
              "input": ' type=hidden'}
PARSE5_DIFFERS = re.compile(
    r"<select|<noframes|</(foreignObject|desc|title|annotation-xml|mi|mo|mn|ms|mtext)>")
SELECT_TAGS = ["select", "select", "/select", "option", "optgroup", "/option", "input",
               "textarea", "keygen", "hr", "style", "svg", "a", "div", "b", "/b", "table", "td"]


def make_page(rng, tags, length):
    """A page and, for each start tag in it, its offset and number."""
    parts, marks = [], []
    offset = 0
    for _ in range(length):
        if rng.random() < 0.2:
            text = rng.choice(TEXTS)
        else:
            tag = rng.choice(tags)
            name, _, attribute = tag.partition("+")
            if name.startswith("/"):
                text = "<%s>" % name
            else:
                marks.append((offset, len(marks)))
                text = "<%s data-q=%d%s%s>" % (name, len(marks) - 1,
                                               ATTRIBUTES.get(name, "") if attribute else "",
                                               " /" if rng.random() < 0.05 else "")
        parts.append(text)
        offset += len(text)
    return "".join(parts), dict(marks)


def ours(tool, pages):
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for number, page in enumerate(pages):
            path = os.path.join(folder, "%d.html" % number)
            pathlib.Path(path).write_text(page)
            paths.append(path)
        lines = subprocess.run([tool] + paths, capture_output=True, text=True, check=True,
                               timeout=600).stdout.splitlines()
    return [json.loads(line) for line in lines]


def by_parse5(pages):
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    lines = subprocess.run(["node", str(HERE / "parse5_start_tags.js")],
                           input="".join(json.dumps(page) + "\n" for page in pages),
                           capture_output=True, text=True, check=True, env=env,
                           timeout=600).stdout.splitlines()
    return [json.loads(line) for line in lines]


WRAPPER = """<!DOCTYPE html><pre id=out></pre><script>
const pages = %s;
const names = {"http://www.w3.org/1999/xhtml": "html", "http://www.w3.org/2000/svg": "svg",
               "http://www.w3.org/1998/Math/MathML": "math"};
(async () => {
  const results = [];
  for (const page of pages) {
    const frame = document.createElement("iframe");
    const loaded = new Promise(resolve => frame.onload = resolve);
    frame.srcdoc = page;
    document.body.appendChild(frame);
    await loaded;
    const seen = {};
    const collect = root => {
      for (const element of root.querySelectorAll("[data-q]")) {
        const q = element.getAttribute("data-q");
        if (!(q in seen)) seen[q] = names[element.namespaceURI];
      }
      for (const template of root.querySelectorAll("template")) collect(template.content);
    };
    collect(frame.contentDocument);
    results.push(seen);
    frame.remove();
  }
  document.getElementById("out").textContent = JSON.stringify(results);
})();
</script>"""


def by_chromium(pages, work):
    wrapper = pathlib.Path(work) / "wrapper.html"
    wrapper.write_text(WRAPPER % json.dumps(pages).replace("</", "<\\/"))
    command = ["chromium", "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=%s/profile" % work, "--virtual-time-budget=60000",
               "--dump-dom", wrapper.as_uri()]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    dom = subprocess.run(command, capture_output=True, text=True, timeout=300).stdout
    found = re.search(r'<pre id="out">(.*?)</pre>', dom, re.S)
    if not found or not found.group(1):
        sys.exit("tree_oracle: chromium wrote no results")

    return json.loads(html.unescape(found.group(1)))


def main():
    tool, judge = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 24)
    pages, marks = [], []
    while len(pages) < count:
        tags = TAGS + SELECT_TAGS * 2 if judge == "chromium" else TAGS
        page, page_marks = make_page(rng, tags, rng.randint(1, 24))
        if judge == "parse5" and PARSE5_DIFFERS.search(page):
            continue
        if judge == "chromium":
            page = "<!DOCTYPE html>" + page  # an iframe's srcdoc is never in quirks mode
            page_marks = {offset + 15: q for offset, q in page_marks.items()}
        pages.append(page)
        marks.append(page_marks)
    filtered = ours(tool, pages)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        if judge == "parse5":
            judged = [{str(page_marks[offset]): ns for offset, ns, _ in tags
                       if offset in page_marks} for tags, page_marks in zip(by_parse5(pages), marks)]
        else:
            judged = by_chromium(pages, work)
    for page, page_marks, mine, theirs in zip(pages, marks, filtered, judged):
        mine = {str(page_marks[offset]): ns for offset, ns, _ in mine if offset in page_marks}
        # html and body give their attributes to the first such element: not compared here
        merged = set(re.findall(r"<(?:html|body) data-q=(\d+)", page))
        mine = {q: ns for q, ns in mine.items() if q not in merged}
        theirs = {q: ns for q, ns in theirs.items() if q not in merged}
        framesets = [q for q, _ in sorted(theirs.items(), key=lambda item: int(item[0]))
                     if re.search(r"<frameset data-q=%s\b" % q, page)]
        if framesets:
            # a frameset replaces the body: what was in it is gone from the tree
            first = int(framesets[0])
            mine = {q: ns for q, ns in mine.items() if int(q) >= first}
            theirs = {q: ns for q, ns in theirs.items() if int(q) >= first}
        if mine != theirs:
            differing = sorted(set(mine.items()) ^ set(theirs.items()), key=lambda i: int(i[0]))
            failures.append("%r\n  ours %s\n  %s %s" % (
                page, [i for i in differing if i in mine.items()], judge,
                [i for i in differing if i in theirs.items()]))
    for failure in failures[:5]:
        print("tree_oracle: the tags are placed otherwise in", failure)
    print("tree_oracle: %d of %d pages read as %s reads them" % (
        len(pages) - len(failures), len(pages), judge))
    sys.exit(1 if failures else 0)


main()
