#!/usr/bin/env bash
# quendrel-encode --site on sites that real generators build in the test: Hugo (a contact page,
# a team table, a footer in the template, nav, autolinks, link texts of every shape, raw HTML,
# code, title/meta/form/link, JSON-LD, the feed, a search index, a copied source, a script, a
# page that is not UTF-8) and pandoc (--email-obfuscation=none, its JSON as an index). Judged
# by others: a harvester's own pattern over the raw bytes finds exactly what the report names;
# parse5 reads the same trees, Python the same feed and JSON; headless Chromium shows the same
# pixels and hrefs. Then: unchanged files keep inode and mtime, a second run writes nothing,
# --check changes nothing and says 0 for a site with nothing left.
#
# Also the command line's refusals, a folder that cannot be read, and a file name with a
# control character, shown escaped.
#
# Usage: e2e_site.sh <quendrel-encode>
set -euo pipefail
export LC_ALL=C.UTF-8

# The npm package's program, run by the web tests, is there only after make web.
[ -e "$1" ] || { echo "site: skipped, $1 is not built"; exit 77; }
encoder=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/session.sh"
session_need hugo pandoc chromium node compare
trap session_stop EXIT
work=$SESSION_DIR
cd "$work"

fail() {
    echo "site: $*" >&2
    [ ! -s report ] || { echo "-- the report:" >&2; cat report >&2; }
    exit 1
}
pass() { echo "site: $*"; }

# Runs the encoder with the arguments; the report goes to "report", status to $status.
run() {
    status=0
    "$encoder" "$@" >report 2>errors || status=$?
    [ ! -s errors ] || fail "$*: said on standard error: $(cat errors)"
}

# Inode, modification time and name of every file below the folders.
stamps() { find "$@" -type f -printf '%i %T@ %p\n' | sort -k3; }

# --- The Hugo site ---------------------------------------------------------------------------
mkdir -p hugo/content hugo/layouts/_default hugo/static/_sources
cat >hugo/config.toml <<'TOML'
baseURL = "https://example.org/"
title = "Team"
languageCode = "de"
disableKinds = ["taxonomy", "term", "sitemap"]
[author]
  name = "Kim Lee"
  email = "kim@example.org"
[params]
  contact = "office@example.org"
[outputs]
  home = ["HTML", "RSS", "JSON"]
[markup.goldmark.renderer]
  unsafe = true
TOML
cat >hugo/layouts/_default/baseof.html <<'HTML'
<!DOCTYPE html>
<html lang="de"><head><meta charset="utf-8"><title>{{ .Title }}: {{ site.Params.contact }}</title>
<meta name="author" content="{{ site.Author.name }} <{{ site.Author.email }}>">
<link rel="author" href="mailto:{{ site.Author.email }}">
<script type="application/ld+json">{"@context": "https://schema.org", "@type": "Organization", "email": "{{ site.Params.contact }}"}</script>
<script>window.support = "help@example.org";</script>
<style>body { font: 16px sans-serif; margin: 1em; } a { color: #0645ad; }</style>
</head><body>
<nav><a href="/">Start</a> <a href="mailto:{{ site.Params.contact }}">Kontakt</a></nav>
<main>{{ block "main" . }}{{ end }}</main>
<footer>Fragen an {{ site.Params.contact }}:
<a href="mailto:{{ site.Params.contact }}" title="Mail an {{ site.Params.contact }}" aria-label="{{ site.Params.contact }}" data-mail="{{ site.Params.contact }}">{{ site.Params.contact }}</a>
<form action="mailto:{{ site.Params.contact }}" method="post"><button formaction="mailto:{{ site.Params.contact }}">Senden</button></form>
</footer>
</body></html>
HTML
cat >hugo/layouts/_default/single.html <<'HTML'
{{ define "main" }}<h1>{{ .Title }}</h1>{{ .Content }}{{ end }}
HTML
cat >hugo/layouts/_default/list.html <<'HTML'
{{ define "main" }}<h1>{{ .Title }}</h1>{{ range .Site.RegularPages }}<article><h2>{{ .Title }}</h2><p>{{ .Summary }}</p></article>{{ end }}{{ end }}
HTML
cat >hugo/layouts/index.json <<'JSON'
{{- $index := slice -}}
{{- range .Site.RegularPages -}}{{- $index = $index | append (dict "title" .Title "text" .Plain "url" .Permalink) -}}{{- end -}}
{{- $index | jsonify -}}
JSON
cat >hugo/content/contact.md <<'MD'
---
title: "Kontakt"
---
Schreiben Sie an kim@example.org oder an <team@example.org>, auch an kim@bücher.de.

| Name | Mail |
|------|------|
| Kim  | kim@example.org |
| Ann  | ann.lee+web@example.org |

[**bold@example.org**](mailto:bold@example.org) ·
[`code@example.org`](mailto:code@example.org) ·
[Mail an text@example.org](mailto:text@example.org?subject=Hallo) ·
<a href="mailto:span@example.org"><span>span@example.org</span></a>

Im Code `inline@example.org` und:

```
pre@example.org
```

<p title="title@example.org">Raw HTML</p>
<!-- written by web@example.org -->
MD
cat >hugo/content/team.md <<'MD'
---
title: "Team"
---
Ann erreichen Sie unter ann@example.org.
MD
printf 'Kontakt: kim@example.org\n' >hugo/static/_sources/contact.md.txt
printf '<!DOCTYPE html><p>J\xf6rg: joerg@example.org</p>\n' >hugo/static/latin1.html
hugo --quiet --source hugo --destination "$work/public" >hugo.log 2>&1 || fail "hugo: $(cat hugo.log)"

# --- The pandoc site -------------------------------------------------------------------------
mkdir -p pandoc
cat >kontakt.md <<'MD'
---
title: Kontakt
author: Kim Lee <kim@example.org>
---
Schreiben Sie an <kim@example.org> oder an [das Team](mailto:team@example.org?subject=Frage).

- Ann: ann@example.org
- `code@example.org`
MD
for format in html json; do
    pandoc --standalone --email-obfuscation=none --to "$format" -o "pandoc/kontakt.$format" kontakt.md ||
        fail "pandoc could not write $format"
done

cp -a public public.before
cp -a pandoc pandoc.before

# The fixtures hold what the issue lists, as the harvester reads it.
python3 "$here/harvest.py" find public pandoc >found.before
for file in public/contact/index.html public/index.html public/index.xml public/index.json \
    public/_sources/contact.md.txt public/latin1.html pandoc/kontakt.html pandoc/kontakt.json; do
    grep -q "^$file:" found.before || fail "the harvester finds nothing in $file before"
done
pass "the harvester reads $(wc -l <found.before) addresses in the built sites"

# --- --check changes nothing and says what is legible ----------------------------------------
stamps public pandoc >stamps.before
run --site --check public pandoc
[ "$status" -eq 1 ] || fail "--check on legible sites: status $status, not 1"
stamps public pandoc | cmp -s - stamps.before || fail "--check touched a file"
diff -r public.before public >/dev/null || fail "--check changed a file"
checked=$(sed 1q report)
pass "--check: $checked"

# --- --site protects, and the harvester finds just what the report names ---------------------
run --site public pandoc
[ "$status" -eq 1 ] || fail "--site with addresses left legible: status $status, not 1"
summary=$(sed 1q report)
[[ $summary =~ ^[0-9,]+\ files,\ [0-9,]+\ addresses\ protected\ in\ [0-9,]+\ files,\ [0-9,]+\ legible\ in\ [0-9,]+\ files?$ ]] ||
    fail "the summary reads: $summary"
[ "${summary/protected/to protect}" = "$checked" ] || fail "--site says '$summary', --check said '$checked'"
python3 "$here/harvest.py" find public pandoc | sort >found.after
sed 1d report | cut -d: -f1-3 | sort >reported
diff found.after reported >harvest.diff ||
    fail "the harvester's finds (<) and the report (>) differ: $(cat harvest.diff)"
for reason in "public/_sources/contact.md.txt:1:10: in a .txt file" \
    "public/latin1.html:1:25: in a file that is not UTF-8"; do
    grep -qxF "$reason" report || fail "the report lacks '$reason'"
done
grep -q '^public/contact/index.html:[0-9]*:[0-9]*: in a script$' report || fail "no script reported"
grep -q '^public/contact/index.html:[0-9]*:[0-9]*: in a comment$' report || fail "no comment reported"
! grep -q '^pandoc/' report || fail "something of the pandoc site is left legible"
pass "$summary; the harvester finds exactly the $(wc -l <reported) reported"
cmp -s public.before/latin1.html public/latin1.html || fail "the page that is not UTF-8 was changed"

# --html protects a page as --site does.
for page in public.before/index.html public.before/contact/index.html pandoc.before/kontakt.html; do
    "$encoder" --html <"$page" >single.html 2>/dev/null || fail "--html refused $page"
    cmp -s single.html "${page/.before/}" || fail "--html protects $page otherwise than --site"
done
pass "--html writes each page as --site does"

# --- Other readers read the same documents ---------------------------------------------------
NODE_PATH=/usr/share/nodejs node "$here/parse5_trees.js" public.before public >trees.log || fail "$(cat trees.log)"
NODE_PATH=/usr/share/nodejs node "$here/parse5_trees.js" pandoc.before pandoc >>trees.log || fail "$(cat trees.log)"
pass "parse5: $(paste -sd' ' trees.log)"
python3 "$here/harvest.py" same public.before public >documents.log || fail "$(cat documents.log)"
python3 "$here/harvest.py" same pandoc.before pandoc >>documents.log || fail "$(cat documents.log)"
pass "Python: $(paste -sd' ' documents.log)"

browser=(chromium --headless --disable-gpu --disable-quic --no-first-run
    --disable-background-networking --disable-component-update --disable-sync
    --user-data-dir="$work/profile" "--window-size=900,1400" --hide-scrollbars)
[ "$(id -u)" -ne 0 ] || browser+=(--no-sandbox)
for page in contact/index.html index.html; do
    for tree in public.before public; do
        shot="$work/$tree-${page//\//-}.png"
        timeout "$(session_scaled 90)" "${browser[@]}" --screenshot="$shot" \
            "file://$work/$tree/$page" >>chromium.log 2>&1 || fail "chromium could not show $tree/$page"
        timeout "$(session_scaled 90)" "${browser[@]}" --dump-dom "file://$work/$tree/$page" \
            2>>chromium.log | grep -o 'href="[^"]*"' >"$shot.hrefs" || true
    done
    cmp -s "$work/public.before-${page//\//-}.png.hrefs" "$work/public-${page//\//-}.png.hrefs" ||
        fail "$page: Chromium reads other hrefs"
    grep -q 'href="mailto:text@example.org?subject=Hallo"' "$work/public-contact-index.html.png.hrefs" ||
        fail "Chromium reads no mailto href in the protected contact page"
    differing=$(compare -metric AE "$work/public.before-${page//\//-}.png" \
        "$work/public-${page//\//-}.png" null: 2>&1 || true)
    [ "$differing" = 0 ] || fail "$page: $differing pixels differ in Chromium"
done
pass "Chromium shows the same pixels and hrefs"

# --- Untouched files, a second run, --check when nothing is left -----------------------------
stamps public pandoc >stamps.after
join -1 3 -2 3 stamps.before stamps.after | while read -r name inode1 time1 inode2 time2; do
    if cmp -s "${name%%/*}.before/${name#*/}" "$name"; then
        [ "$inode1 $time1" = "$inode2 $time2" ] || fail "$name is unchanged but was written"
    else
        [ "$inode1 $time1" != "$inode2 $time2" ] || fail "$name was changed in place"
    fi
done
run --site public pandoc
[ "$status" -eq 1 ] || fail "a second run: status $status, not 1"
[[ $(sed 1q report) == *", 0 addresses protected in 0 files, "* ]] || fail "a second run: $(sed 1q report)"
stamps public pandoc | cmp -s - stamps.after || fail "a second run wrote a file"
run --site --check pandoc
[ "$status" -eq 0 ] || fail "--check on the protected pandoc site: status $status, not 0"
[ "$(cat report)" = "2 files, 0 addresses to protect in 0 files, 0 legible in 0 files" ] ||
    fail "--check on the protected pandoc site says: $(cat report)"
pass "unchanged files keep inode and mtime, a second run writes nothing, --check says 0"

# --- The command line, a folder that is not there, a name with a control character -----------
for args in "--site" "--check public" "--quiet public" "--site --html public" \
    "--site --in-place public" "--site --placeholder public"; do
    # shellcheck disable=SC2086 # the words of each row are its arguments
    "$encoder" $args >report 2>errors && status=0 || status=$?
    [ "$status" -eq 2 ] && [ ! -s report ] && grep -q '^Usage: ' errors ||
        fail "$args: status $status, not 2 with the usage"
done
"$encoder" --site missing pandoc >report 2>errors && status=0 || status=$?
[ "$status" -eq 1 ] && grep -q '^quendrel-encode: missing: ' errors ||
    fail "a missing folder: status $status, said: $(cat errors)"
[ "$(sed 1q report)" = "2 files, 0 addresses protected in 0 files, 0 legible in 0 files" ] ||
    fail "the other folder was not walked: $(cat report)"
mkdir names
printf 'kim@example.org\n' >"names/bell$(printf '\a').txt"
run --site --quiet names
[ "$status" -eq 1 ] && [ "$(cat report)" = 'names/bell\007.txt:1:1: in a .txt file' ] ||
    fail "a name with a control character: status $status"
pass "usage errors say 2, a missing folder 1 while the others go on, names are escaped"
