#!/usr/bin/env node
// The HTML filter's judge for the fuzz target: reads {"page", "output"} as JSON lines and
// answers each with one line, "ok", "skip" or what is wrong, as parse5 (7.x, scripting on)
// reads both: the output's tree is the page's, and every element parse5 reads as a link with a
// mailto URL spells that value in the output with no legible "@" nor "mailto".
// Pages where parse5 keeps rules the standard dropped (select content, noframes in body, end
// tags that close integration points) are skipped: headless Chromium judges those.
'use strict';
const parse5 = require('parse5');
const readline = require('readline');

const SVG = 'http://www.w3.org/2000/svg';
const HTML = 'http://www.w3.org/1999/xhtml';
const PARSE5_DIFFERS =
    /<select|<noframes|<\/(foreignObject|desc|title|annotation-xml|mi|mo|mn|ms|mtext)[\s/>]/i;

function dump(node, depth, out) {
    const attrs = (node.attrs || []).map((a) => `${a.namespace || ''}:${a.prefix || ''}:${a.name}=${JSON.stringify(a.value)}`);
    out.push(`${' '.repeat(depth)}${node.nodeName} ${node.namespaceURI || ''} ${attrs.sort().join(' ')} ${
        node.value !== undefined ? JSON.stringify(node.value) : ''}${node.data !== undefined ? JSON.stringify(node.data) : ''}`);
    for (const child of node.childNodes || []) dump(child, depth + 1, out);
    if (node.content) dump(node.content, depth + 1, out);
    return out;
}

// The URL parser's first steps before the scheme.
function urlBeforeScheme(value) {
    return value.replace(/^[\u0000-\u0020]+|[\u0000-\u0020]+$/g, '').replace(/[\t\n\r]/g, '');
}

function illegibleLinks(output, document) {
    const problems = [];
    const walk = (node) => {
        const isLink = (node.tagName === 'a' && (node.namespaceURI === HTML || node.namespaceURI === SVG)) ||
            (node.tagName === 'area' && node.namespaceURI === HTML);
        if (isLink) {
            const href = node.attrs.find((a) => a.name === 'href' && !a.prefix) ||
                (node.namespaceURI === SVG && node.attrs.find((a) => a.name === 'href' && a.prefix === 'xlink'));
            if (href && urlBeforeScheme(href.value).toLowerCase().startsWith('mailto:')) {
                // An element the adoption agency recreates has no location: its attributes are
                // those of the element it copies, which is checked where it stands.
                const attrs = node.sourceCodeLocation && node.sourceCodeLocation.attrs;
                const location = attrs && (attrs[href.prefix ? `${href.prefix}:${href.name}` : href.name]);
                const spelled = location ? output.slice(location.startOffset, location.endOffset) : '';
                if (location && (spelled.includes('@') || /mailto/i.test(spelled)))
                    problems.push(`the link ${JSON.stringify(href.value)} stands legible: ${spelled}`);
            }
        }
        for (const child of node.childNodes || []) walk(child);
        if (node.content) walk(node.content);
    };
    walk(document);
    return problems;
}

// A browser's decoder drops the byte order mark before the parser, whose offsets then start
// after it.
function withoutBom(text) {
    return text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
}

function judge(page, output) {
    if (PARSE5_DIFFERS.test(page)) return 'skip';
    page = withoutBom(page);
    output = withoutBom(output);
    const before = dump(parse5.parse(page), 0, []).join('\n');
    const parsed = parse5.parse(output, { sourceCodeLocationInfo: true });
    if (dump(parsed, 0, []).join('\n') !== before) return 'the filtered page parses to another tree';
    const problems = illegibleLinks(output, parsed);
    return problems.length ? problems[0] : 'ok';
}

readline.createInterface({ input: process.stdin }).on('line', (line) => {
    const { page, output } = JSON.parse(line);
    let answer;
    try {
        answer = judge(page, output);
    } catch (error) {
        answer = `parse5 failed: ${error}`;
    }
    process.stdout.write(answer.replace(/\n/g, ' ') + '\n');
});
