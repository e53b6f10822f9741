#!/usr/bin/env python3
"""Writes the page as one file: its style, the core's glue, the core itself in base64 and the
page's code inlined, each pinned by its hash in the page's Content-Security-Policy, so that
the page runs from file:// or any static host and loads nothing.

Usage: assemblepage.py TEMPLATE STYLE GLUE BINDING WASM PAGE_SCRIPT VERSION MAKER HOMEPAGE OUTPUT
"""
import base64
import hashlib
import sys
from pathlib import Path


def csp_hash(text):
    digest = hashlib.sha256(text.encode('utf-8')).digest()
    return "'sha256-" + base64.b64encode(digest).decode('ascii') + "'"


def main(template, style, glue, binding, wasm, page_script, version, maker, homepage, output):
    read = lambda path: Path(path).read_text(encoding='utf-8')
    binding_code = read(binding).replace('export { bindCore };', '')
    wasm_base64 = base64.b64encode(Path(wasm).read_bytes()).decode('ascii')
    script = '\n'.join([
        read(glue),
        binding_code,
        f"const wasmBinary = Uint8Array.from(atob('{wasm_base64}'), (c) => c.charCodeAt(0));",
        read(page_script),
    ])
    css = read(style)
    escape = lambda text: text.replace('&', '&amp;').replace('<', '&lt;')
    page = (read(template)
            .replace('@SCRIPT_HASH@', csp_hash(script))
            .replace('@STYLE_HASH@', csp_hash(css))
            .replace('@VERSION@', escape(version))
            .replace('@MAKER@', escape(maker))
            .replace('@HOMEPAGE@', escape(homepage).replace('"', '&quot;'))
            .replace('@STYLE@', css)
            .replace('@SCRIPT@', script))
    if '</script' in script.lower() or '</style' in css.lower():
        sys.exit('assemblepage: a script or style would end its element early')
    Path(output).write_text(page, encoding='utf-8')


if __name__ == '__main__':
    if len(sys.argv) != 11:
        sys.exit(__doc__)
    main(*sys.argv[1:])
