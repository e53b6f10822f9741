#!/usr/bin/env node
// Reads pages as JSON lines on standard input and prints, for each page, one JSON line: the
// start tags parse5 made elements of, as [UTF-8 byte offset of "<", namespace, name], in
// source order, and the same for the raw text elements whose content parse5 kept as text.
'use strict';
const parse5 = require('parse5');
const readline = require('readline');

const NAMESPACES = {
    'http://www.w3.org/1999/xhtml': 'html',
    'http://www.w3.org/2000/svg': 'svg',
    'http://www.w3.org/1998/Math/MathML': 'math',
};

function byteOffsets(text) {
    // UTF-16 index -> UTF-8 byte offset, for every index
    const offsets = new Uint32Array(text.length + 1);
    let bytes = 0;
    for (let i = 0; i < text.length; i++) {
        offsets[i] = bytes;
        const code = text.charCodeAt(i);
        if (code < 0x80) bytes += 1;
        else if (code < 0x800) bytes += 2;
        else if (code >= 0xd800 && code <= 0xdbff) bytes += 4, offsets[++i] = bytes;
        else if (code >= 0xdc00 && code <= 0xdfff) bytes += 0;
        else bytes += 3;
    }
    offsets[text.length] = bytes;
    return offsets;
}

function startTags(page) {
    const document = parse5.parse(page, { sourceCodeLocationInfo: true });
    const offsets = byteOffsets(page);
    const tags = [];
    const walk = (node) => {
        const location = node.sourceCodeLocation;
        // in body, image is read as img
        const written = node.tagName === 'img' ? /^<(img|image)[\s/>]/i : null;
        if (node.tagName && location && location.startTag &&
            (written ? written.test(page.substr(location.startTag.startOffset, 7))
                     : page.substr(location.startTag.startOffset + 1, node.tagName.length)
                               .toLowerCase() === node.tagName.toLowerCase()))
            tags.push([offsets[location.startTag.startOffset], NAMESPACES[node.namespaceURI],
                       node.tagName.toLowerCase()]);
        for (const child of node.childNodes || []) walk(child);
        if (node.content) walk(node.content);
    };
    walk(document);
    tags.sort((a, b) => a[0] - b[0]);
    // A tag stands once: an element the adoption agency recreates keeps its first location.
    return tags.filter((tag, i) => i === 0 || tags[i - 1][0] !== tag[0]);
}

readline.createInterface({ input: process.stdin }).on('line', (line) => {
    process.stdout.write(JSON.stringify(startTags(JSON.parse(line))) + '\n');
});
