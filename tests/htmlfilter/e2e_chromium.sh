#!/usr/bin/env bash
# A page as a site generator writes it, protected by quendrel-encode --html and opened in
# headless Chromium: every link shows the same text and has the same href property as in the
# page before, the mailto URL as it was written, while the addresses no longer stand in the
# protected page's source. A script in the page writes what the browser made of each link.
#
# Usage: e2e_chromium.sh <quendrel-encode>
set -euo pipefail
export LC_ALL=C.UTF-8

encoder=$1
. "$(dirname "$0")/../support/session.sh"
session_need chromium
work=$SESSION_DIR

fail() { echo "htmlfilter chromium: $*" >&2; exit 1; }

cat >"$work/page.html" <<'PAGE'
<!DOCTYPE html>
<html lang="de"><head><meta charset="utf-8"><title>Kontakt</title></head>
<body>
<p><a href="mailto:kim@mail.de?subject=Anfrage&amp;body=Hallo">kim@mail.de</a>
<p><A HREF=MAILTO:Chef@Firma.DE>Schreiben Sie uns</A>
<p><a href="mailto:j&uuml;rgen@m&uuml;ller.de">jürgen@müller.de</a>
<p><a href="&#109;ailto:halb@mail.de"><b>halb@mail.de</b></a>
<img src="data:image/gif;base64,R0lGODlhAQABAAAAACw=" usemap="#karte" width="10" height="10" alt="">
<map name="karte"><area shape="default" href="mailto:karte@mail.de" alt="Karte"></map>
<svg width="10" height="10"><a href="mailto:svg@mail.de"><text>svg@mail.de</text></a></svg>
<pre id="links"></pre>
<script>
  const links = [...document.querySelectorAll("a, area")].map(link => [
    link.href.baseVal ?? link.href, link.innerText ?? link.textContent]);
  document.getElementById("links").textContent = JSON.stringify(links);
</script>
</body></html>
PAGE

"$encoder" --html <"$work/page.html" >"$work/protected.html" 2>"$work/err" ||
    fail "the filter failed: $(cat "$work/err")"
grep -qxF "quendrel-encode: standard input: 6 links protected" "$work/err" ||
    fail "the filter says: $(cat "$work/err")"
for address in kim@mail.de Chef@Firma.DE karte@mail.de; do
    ! grep -qF "$address" "$work/protected.html" || fail "$address stands legible"
done

browser=(chromium --headless --disable-gpu --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --user-data-dir="$work/profile")
[ "$(id -u)" -ne 0 ] || browser+=(--no-sandbox)

# What the browser shows of the links of the page FILE, as the page's script wrote it.
links_of() {
    timeout "$(session_scaled 60)" "${browser[@]}" --dump-dom "file://$1" 2>"$work/chromium.log" |
        /usr/bin/python3 -c '
import html, re, sys
found = re.search(r"<pre id=\"links\">(.*?)</pre>", sys.stdin.read(), re.S)
print(html.unescape(found.group(1)) if found else "no links written")'
}

before=$(links_of "$work/page.html")
after=$(links_of "$work/protected.html")
echo "htmlfilter chromium: the links as the browser reads them: $after"
[ "$after" = "$before" ] || fail "the protected page's links differ: $before"
expected='["mailto:kim@mail.de?subject=Anfrage&body=Hallo","kim@mail.de"]'
[[ $after == "[$expected,"* ]] || fail "the first link is not $expected"
[[ $after == *'["mailto:Chef@Firma.DE","Schreiben Sie uns"]'* ]] || fail "the capitals' link changed"
echo "htmlfilter chromium: every link shows the same text and href in the protected page"
