// The page in Debian's headless Chromium over the DevTools protocol: typed key by key, encoded
// by click, Enter and access key, copied, read by the accessibility tree, looked at in both
// colour schemes and at 320 px, and never asking the network for anything.
import puppeteer from 'puppeteer-core';

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

const pagePath = process.env.QUENDREL_PAGE;
// Every wait of the tests is scaled by one factor, larger for slow machines.
const waitScale = Number(process.env.QUENDREL_WAIT_SCALE ?? 1);
const shots = process.env.QUENDREL_SHOTS;

const missing = 'Bitte geben Sie eine Email-Adresse ein!';
const badChars = 'Eingegebene Email-Adresse enthält ungültige Zeichen!';
const incomplete = 'Eingegebene Email-Adresse unvollständig oder ungültig!';
const valid = "Email-Adresse gültig! Sie können 'Kodieren' klicken!";
const copied = 'Ergebnis in die Zwischenablage kopiert.';

const references = (text) => [...text].map((c) => `&#${c.charCodeAt(0)};`).join('');
const anchor = (address, linkText = references(address)) =>
    `<A HREF="${references('mailto:')}${references(address)}">${linkText}</A>`;

let browser;
let server;
let httpUrl;
let profile;
const fileUrl = pathToFileURL(pagePath).href;
// Every request of every page, the page itself aside; none may be made.
const requests = [];

before(async () => {
    // Served from 127.0.0.1, a secure context with the Clipboard API, like any https host.
    server = createServer((request, response) => {
        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
        response.end(readFileSync(pagePath));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    httpUrl = `http://127.0.0.1:${server.address().port}/quendrel.html`;
    profile = mkdtempSync(join(tmpdir(), 'quendrel-chromium-'));
    const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync'];
    if (process.getuid() === 0)
        args.push('--no-sandbox');
    browser = await puppeteer.launch({
        executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
        headless: true,
        userDataDir: profile,
        args,
        protocolTimeout: 120000 * waitScale,
    });
    await browser.defaultBrowserContext().overridePermissions(new URL(httpUrl).origin,
        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
});

after(async () => {
    await browser?.close();
    server?.close();
    if (profile)
        rmSync(profile, { recursive: true, force: true });
    assert.deepEqual(requests, [], 'requests that left the page');
});

// A fresh page, ready once the core has loaded and the controls are enabled.
async function openPage({ url = httpUrl, beforeScripts } = {}) {
    const page = await browser.newPage();
    // What keeps the page from getting ready ends the wait at once, and says what it was.
    let refuse;
    const refused = new Promise((resolve, reject) => { refuse = reject; });
    page.on('request', (request) => {
        if (request.url() === url)
            return;
        requests.push(request.url());
        refuse(new Error(`the page requested ${request.url()}`));
    });
    page.on('pageerror', (error) => refuse(error));
    await page.evaluateOnNewDocument(() => {
        window.cspViolations = [];
        document.addEventListener('securitypolicyviolation',
            (event) => window.cspViolations.push(`${event.violatedDirective} ${event.blockedURI}`));
    });
    if (beforeScripts)
        await page.evaluateOnNewDocument(beforeScripts);
    await page.goto(url);
    await Promise.race([refused,
        page.waitForFunction(() => !document.getElementById('tool').disabled,
            { timeout: 60000 * waitScale })]);
    return page;
}

async function closePage(page) {
    assert.deepEqual(await page.evaluate(() => window.cspViolations), [], 'CSP violations');
    await page.close();
}

const state = (page) => page.evaluate(() => {
    const byId = (id) => document.getElementById(id);
    const memo = byId('memoResult');
    return {
        message: byId('msgLine').textContent,
        encode: !byId('btnEncode').disabled,
        resultShown: byId('resultArea').checkVisibility(),
        result: memo.value,
        selected: memo.value.slice(memo.selectionStart, memo.selectionEnd),
        copy: !byId('btnCopy').disabled,
        focus: document.activeElement?.id ?? '',
    };
});

// Alt and the letter as a keyboard sends them: the key's text unmodified beside the modifier,
// which is what the browser matches access keys by (puppeteer's own press drops that text).
async function pressAccessKey(page, letter) {
    const protocol = await page.createCDPSession();
    const alt = { key: 'Alt', code: 'AltLeft', windowsVirtualKeyCode: 18 };
    const key = { key: letter, code: `Key${letter.toUpperCase()}`,
        windowsVirtualKeyCode: letter.toUpperCase().charCodeAt(0), modifiers: 1 };
    await protocol.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...alt, modifiers: 1 });
    await protocol.send('Input.dispatchKeyEvent',
        { type: 'keyDown', ...key, text: letter, unmodifiedText: letter });
    await protocol.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    await protocol.send('Input.dispatchKeyEvent', { type: 'keyUp', ...alt, modifiers: 0 });
    await protocol.detach();
}

async function typeAddress(page, address) {
    for (const key of address)
        await page.keyboard.type(key);
}

// A fresh page with ADDRESS typed and encoded by Enter.
async function encodedPage(address, options) {
    const page = await openPage(options);
    await typeAddress(page, address);
    await page.keyboard.press('Enter');
    return page;
}

async function pressWithControl(page, key) {
    await page.keyboard.down('Control');
    await page.keyboard.press(key);
    await page.keyboard.up('Control');
}

const waitForMessage = (page, text) => page.waitForFunction(
    (expected) => document.getElementById('msgLine').textContent === expected,
    { timeout: 30000 * waitScale }, text);

test('the page with its core is at most 200 KB', () => {
    assert.ok(statSync(pagePath).size <= 200 * 1024, `${statSync(pagePath).size} bytes`);
});

test('the message line after every key, and Encode only for a valid address', async () => {
    const page = await openPage();
    assert.deepEqual(await state(page), {
        message: incomplete, encode: false, resultShown: false, result: '', selected: '',
        copy: true, focus: 'edEmail',
    });
    const steps = [
        ['k', incomplete, false], ['i', incomplete, false], ['m', incomplete, false],
        ['@', incomplete, false], ['m', incomplete, false], ['a', incomplete, false],
        ['.', incomplete, false], ['d', valid, true], ['e', valid, true],
        ['+', badChars, false], ['Backspace', valid, true], [' ', valid, true],
        ['ä', badChars, false], ['Backspace', valid, true],
    ];
    for (const [key, message, encode] of steps) {
        if (key.length === 1)
            await page.keyboard.type(key);
        else
            await page.keyboard.press(key);
        const now = await state(page);
        assert.deepEqual([now.message, now.encode, now.resultShown], [message, encode, false],
            `after ${key}`);
    }
    await pressWithControl(page, 'a');
    await page.keyboard.press('Backspace');
    assert.deepEqual((await state(page)).message, missing);
    await page.keyboard.press('Enter');
    assert.equal((await state(page)).resultShown, false, 'Enter encoded an empty address');
    await closePage(page);
});

describe('Kodieren', () => {
    const ways = {
        click: (page) => page.click('#btnEncode'),
        Enter: (page) => page.keyboard.press('Enter'),
        'the access key Alt+D': (page) => pressAccessKey(page, 'd'),
    };
    for (const [way, press] of Object.entries(ways)) {
        test(`by ${way}: the anchor shown, the message line empty, the focus on Kopieren`, async () => {
            const page = await openPage();
            await typeAddress(page, 'kim@mail.de');
            await press(page);
            await page.waitForFunction(() => document.activeElement.id === 'btnCopy');
            assert.deepEqual(await state(page), {
                message: '', encode: true, resultShown: true, result: anchor('kim@mail.de'),
                selected: '', copy: true, focus: 'btnCopy',
            });
            await closePage(page);
        });
    }

    test('Enter on the option encodes too; with it cleared LINK-TEXT is selected to type over', async () => {
        const page = await openPage();
        await typeAddress(page, 'kim@mail.de');
        await page.keyboard.press('Tab');
        await page.keyboard.press('Tab');
        assert.equal((await state(page)).focus, 'cbAddressInLink');
        await page.keyboard.press('Space');
        await page.keyboard.press('Enter');
        const now = await state(page);
        assert.equal(now.result, anchor('kim@mail.de', 'LINK-TEXT'));
        assert.equal(now.selected, 'LINK-TEXT');
        // Back from Kopieren into the box, typing replaces the placeholder.
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
        await page.keyboard.type('Schreiben Sie uns');
        assert.equal((await state(page)).result, anchor('kim@mail.de', 'Schreiben Sie uns'));
        await closePage(page);
    });
});

test('the shown result follows the address and the option, and hides when it turns invalid',
    async () => {
        const page = await encodedPage('kim@mail.de');
        await page.click('#cbAddressInLink');
        let now = await state(page);
        assert.deepEqual([now.result, now.selected, now.message],
            [anchor('kim@mail.de', 'LINK-TEXT'), 'LINK-TEXT', '']);
        await page.focus('#edEmail');
        await page.keyboard.type('x');
        now = await state(page);
        assert.deepEqual([now.result, now.selected], [anchor('kim@mail.dex', 'LINK-TEXT'), 'LINK-TEXT']);
        await page.keyboard.type('+');
        now = await state(page);
        assert.deepEqual([now.resultShown, now.message, now.encode], [false, badChars, false]);
        await page.keyboard.press('Backspace');
        now = await state(page);
        assert.deepEqual([now.resultShown, now.message, now.encode], [false, valid, true]);
        await closePage(page);
    });

describe('Kopieren', () => {
    const clipboardText = async () => {
        const reader = await openPage();
        const text = await reader.evaluate(() => navigator.clipboard.readText());
        await closePage(reader);
        return text;
    };

    test("by Alt+K: the box's whole text, as edited, on the clipboard, and says so", async () => {
        const page = await encodedPage('kim@mail.de');
        await page.focus('#memoResult');
        await pressWithControl(page, 'End');
        await page.keyboard.type(' bearbeitet');
        assert.equal((await state(page)).copy, true);
        await pressAccessKey(page, 'k');
        await waitForMessage(page, copied);
        const edited = anchor('kim@mail.de') + ' bearbeitet';
        assert.equal((await state(page)).selected, edited);
        assert.equal(await clipboardText(), edited);
        await closePage(page);
    });

    test("from file://, without the Clipboard API, through the browser's own copy", async () => {
        const page = await encodedPage('ann@mail.de', {
            url: fileUrl,
            beforeScripts: () => Object.defineProperty(Navigator.prototype, 'clipboard',
                { get: () => undefined }),
        });
        await page.keyboard.press('Space');
        await waitForMessage(page, copied);
        assert.equal(await clipboardText(), anchor('ann@mail.de'));
        await closePage(page);
    });

    test('an emptied box disables Kopieren', async () => {
        const page = await encodedPage('kim@mail.de');
        await page.focus('#memoResult');
        await pressWithControl(page, 'a');
        await page.keyboard.press('Delete');
        assert.equal((await state(page)).copy, false);
        await closePage(page);
    });
});

test('the accessibility tree: names, roles, the polite live region, the result', async () => {
    const page = await encodedPage('kim@mail.de');
    await page.focus('#edEmail');
    await page.keyboard.type('x');
    const protocol = await page.createCDPSession();
    const { nodes } = await protocol.send('Accessibility.getFullAXTree');
    const shown = nodes.filter((node) => !node.ignored);
    const find = (role, name) => shown.find((node) => node.role?.value === role &&
        (name === undefined || node.name?.value === name));
    const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
    assert.ok(find('textbox', 'Email-Adresse'), 'the address field by its label');
    assert.ok(find('button', 'Kodieren'), 'Kodieren with its access key underlined');
    const option = find('checkbox', 'Email-Adresse als Text für den Link benutzen');
    assert.equal(property(option, 'checked'), 'true');
    const status = find('status');
    assert.ok(status, 'a status role');
    assert.equal(property(status, 'live'), 'polite');
    const result = find('textbox', 'Ergebnis');
    assert.equal(result?.value?.value, anchor('kim@mail.dex'));
    const copy = find('button', 'Kopieren');
    assert.equal(copy?.description?.value, anchor('kim@mail.dex'), 'the result told with Kopieren');
    await page.keyboard.type('+');
    const { nodes: after } = await protocol.send('Accessibility.getFullAXTree');
    const texts = after.filter((node) => !node.ignored && node.role?.value === 'StaticText')
        .map((node) => node.name?.value);
    assert.ok(texts.includes(badChars), 'the message line read out');
    await closePage(page);
});

test('JavaScript off: the noscript line says what the page needs', async () => {
    const page = await browser.newPage();
    page.on('request', (request) => {
        if (request.url() !== httpUrl)
            requests.push(request.url());
    });
    await page.setJavaScriptEnabled(false);
    await page.goto(httpUrl);
    const text = await page.evaluate(() => document.body.innerText);
    assert.match(text, /braucht JavaScript mit WebAssembly/);
    await page.close();
});

// WCAG's contrast of two computed colours, opaque ones as the page sets them.
function contrastCheck() {
    const luminance = (colour) => {
        const [r, g, b] = colour.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((v) => {
            const c = v / 255;
            return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const ratio = (a, b) => {
        const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
        return (light + 0.05) / (dark + 0.05);
    };
    const style = (selector) => getComputedStyle(document.querySelector(selector));
    const face = style('body').backgroundColor;
    return {
        faceLuminance: luminance(face),
        text: {
            label: ratio(style('#lblEmail').color, face),
            message: ratio(style('#msgLine').color, face),
            footer: ratio(style('footer').color, face),
            field: ratio(style('#edEmail').color, style('#edEmail').backgroundColor),
            result: ratio(style('#memoResult').color, style('#memoResult').backgroundColor),
            button: ratio(style('#btnCopy').color, style('#btnCopy').backgroundColor),
        },
        edges: {
            field: ratio(style('#edEmail').borderTopColor, face),
            button: ratio(style('#btnCopy').borderTopColor, face),
            focus: ratio(style('#btnCopy').outlineColor, face),
        },
    };
}

describe('looks', () => {
    for (const scheme of ['light', 'dark']) {
        test(`${scheme}: AA contrast, the focus outlined; screenshots for a look`, async () => {
            const page = await encodedPage('kim@mail.de');
            await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
            await page.setViewport({ width: 800, height: 480 });
            await page.click('#cbAddressInLink');
            await page.focus('#btnCopy');
            const looks = await page.evaluate(contrastCheck);
            assert.ok(scheme === 'dark' ? looks.faceLuminance < 0.1 : looks.faceLuminance > 0.7,
                `the ${scheme} scheme's face: luminance ${looks.faceLuminance}`);
            for (const [what, ratio] of Object.entries(looks.text))
                assert.ok(ratio >= 4.5, `${what} text: ${ratio.toFixed(2)}`);
            for (const [what, ratio] of Object.entries(looks.edges))
                assert.ok(ratio >= 3, `${what} edge: ${ratio.toFixed(2)}`);
            // Tab to Kopieren, as a keyboard user sees it.
            await page.focus('#memoResult');
            await page.keyboard.press('Tab');
            const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
            assert.equal(outline, 'solid', 'no focus outline on Kopieren');
            mkdirSync(shots, { recursive: true });
            await page.screenshot({ path: join(shots, `page-${scheme}.png`), fullPage: true });
            await closePage(page);
        });
    }

    for (const [width, scale] of [[320, 1], [640, 2]]) {
        test(`${width} CSS px at ${scale * 100} %: nothing runs past the edge`, async () => {
            const page = await encodedPage('kim@mail.de');
            await page.setViewport({ width, height: 640, deviceScaleFactor: scale });
            const overflow = await page.evaluate(() => {
                const edge = document.documentElement.clientWidth;
                const past = [...document.querySelectorAll('label, input, button, textarea, p')]
                    .filter((element) => element.getBoundingClientRect().right > edge + 0.5)
                    .map((element) => element.id || element.tagName);
                return { scroll: document.documentElement.scrollWidth, edge, past };
            });
            assert.deepEqual(overflow.past, []);
            assert.ok(overflow.scroll <= overflow.edge, `scrolls to ${overflow.scroll}`);
            mkdirSync(shots, { recursive: true });
            await page.screenshot({ path: join(shots, `page-${width}px.png`), fullPage: true });
            await closePage(page);
        });
    }
});
