// Whether every HTML page of AFTER parses, with Debian's parse5 (NODE_PATH=/usr/share/nodejs),
// into the same tree as the same page of BEFORE: elements with their namespaces and decoded
// attributes, texts, comments; the text of a JSON script as the JSON value it holds.
//
// Usage: node parse5_trees.js BEFORE AFTER
'use strict';
const fs = require('fs');
const path = require('path');
const parse5 = require('parse5');

function isJsonScript(node) {
    const type = node && node.nodeName === 'script' && (node.attrs || []).find(a => a.name === 'type');
    return Boolean(type) && /^\s*(application\/(ld\+)?json|importmap)\s*$/i.test(type.value);
}

function dump(node, out, depth) {
    const attributes = (node.attrs || []).map(a => [a.namespace || '', a.name, a.value]).sort();
    let text = node.value !== undefined ? node.value : node.data;
    if (node.nodeName === '#text' && isJsonScript(node.parentNode))
        text = JSON.stringify(JSON.parse(text));
    out.push(JSON.stringify([depth, node.nodeName, node.namespaceURI || '', attributes, text]));
    const children = node.content ? node.content.childNodes : node.childNodes || [];
    for (const child of children)
        dump(child, out, depth + 1);
    return out;
}

function pages(folder) {
    return fs.readdirSync(folder, {withFileTypes: true}).flatMap(entry => {
        const full = path.join(folder, entry.name);
        if (entry.isDirectory())
            return pages(full);
        return /\.html?$/.test(entry.name) ? [full] : [];
    });
}

const [before, after] = process.argv.slice(2);
let compared = 0;
for (const page of pages(before)) {
    const other = path.join(after, path.relative(before, page));
    const tree = dump(parse5.parse(fs.readFileSync(page, 'utf8')), [], 0);
    const protectedTree = dump(parse5.parse(fs.readFileSync(other, 'utf8')), [], 0);
    const differs = tree.findIndex((line, k) => line !== protectedTree[k]);
    if (differs >= 0 || tree.length !== protectedTree.length) {
        console.log(`${page}: another tree after protection, first at: ${tree[differs]}`);
        process.exit(1);
    }
    ++compared;
}
console.log(`${compared} pages parse to the same trees`);
process.exit(compared ? 0 : 1);
