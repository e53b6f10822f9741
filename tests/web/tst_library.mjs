// The package's three functions as a site build imports them, against the texts and anchors
// written out here and against the native quendrel-encode --html on the filter's pages.
import { checkAddress, buildAnchor, protectPage } from 'quendrel';

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

const missing = 'Bitte geben Sie eine Email-Adresse ein!';
const badChars = 'Eingegebene Email-Adresse enthält ungültige Zeichen!';
const incomplete = 'Eingegebene Email-Adresse unvollständig oder ungültig!';
const valid = "Email-Adresse gültig! Sie können 'Kodieren' klicken!";

const references = (codes) => codes.map((code) => `&#${code};`).join('');
const codesOf = (text) => [...text].map((c) => c.charCodeAt(0));
const prefix = '<A HREF="' + references(codesOf('mailto:'));

// The native program's page and count line for the bytes of a page.
function nativeHtml(bytes) {
    const run = spawnSync(process.env.QUENDREL_ENCODE, ['--html'], { input: bytes, maxBuffer: 1 << 30 });
    const counted = /^quendrel-encode: standard input: (\d+) links? protected\n$/.exec(run.stderr);
    return { status: run.status, html: run.stdout, links: counted ? Number(counted[1]) : null };
}

describe('checkAddress', () => {
    const rows = [
        ['', false, missing],
        [' ', false, incomplete],
        ['kim@example.org', true, valid],
        [' kim @ mail .de ', true, valid],
        ['kim+tag@example.org', false, badChars],
        // ä is the one ISO-8859-1 byte 0xE4; a character beyond ISO-8859-1 counts as '?'.
        ['jäger@example.org', false, badChars],
        ['kim@ex\u0100ample.org', false, badChars],
        ['@example.org', false, incomplete],
        ['kim@example.', false, incomplete],
        ['a@b..', true, valid],
    ];
    for (const [address, expectedValid, message] of rows) {
        test(`'${address}'`, () => {
            assert.deepEqual(checkAddress(address), { valid: expectedValid, message });
        });
    }
    test('a valid address while the result shows has no message', () => {
        assert.deepEqual(checkAddress('kim@example.org', true), { valid: true, message: '' });
        assert.deepEqual(checkAddress('kim@example', true), { valid: false, message: incomplete });
    });
});

describe('buildAnchor', () => {
    test('both forms of the link text', () => {
        const encoded = references([97, 98, 99]);
        assert.equal(buildAnchor('abc'), `${prefix}${encoded}">${encoded}</A>`);
        assert.equal(buildAnchor('abc', false), `${prefix}${encoded}">LINK-TEXT</A>`);
    });
    test('each character is its ISO-8859-1 byte, one beyond it a question mark', () => {
        const encoded = references([32, 64, 228, 255, 63]);
        assert.equal(buildAnchor(' @äÿ\u20ac'), `${prefix}${encoded}">${encoded}</A>`);
    });
});

describe('protectPage', () => {
    const pages = process.env.QUENDREL_PAGES;
    for (const name of readdirSync(pages).filter((file) => file.endsWith('.html')).sort()) {
        test(name, () => {
            const bytes = readFileSync(join(pages, name));
            const native = nativeHtml(bytes);
            const fromBytes = protectPage(new Uint8Array(bytes));
            if (native.status !== 0) {
                assert.equal(fromBytes, null, 'a page the native filter refuses');
                return;
            }
            assert.deepEqual(Buffer.from(fromBytes.html), native.html);
            assert.equal(fromBytes.links, native.links);
            const fromText = protectPage(bytes.toString('utf8'));
            assert.equal(Buffer.from(fromText.html, 'utf8').compare(native.html), 0,
                'the page as a string, as Eleventy hands it over');
            assert.equal(fromText.links, native.links);
        });
    }

    // Far beyond the module's first memory, which grows under the call.
    test('a page of 40 MB, several times the memory the module starts with', () => {
        const part = '<p><a href="mailto:kim@example.org">kim@example.org</a> Text und mehr Text.</p>\n';
        const page = '<!DOCTYPE html><html lang="de"><body>\n' + part.repeat(40e6 / part.length);
        const native = nativeHtml(Buffer.from(page));
        const result = protectPage(page);
        assert.equal(result.links, native.links);
        assert.equal(Buffer.from(result.html).compare(native.html), 0);
    });
});
