// The WebAssembly filter of the npm package on the filter benchmark's site, beside the native
// filter on the same pages in the same run and parse5's parse of them in the same Node, the
// JavaScript ecosystem's standard parser. Each figure is the median of three rounds.
//
// Usage: NODE_PATH=/usr/share/nodejs node bench_web.mjs <write_site> <build-web/package> <parse5>
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const Rounds = 3;
const NativeShareAim = 1 / 3;

const [writer, packageDir, parse5Dir] = process.argv.slice(2);
const { protectPage } = await import(pathToFileURL(join(packageDir, 'index.mjs')));
// Debian's parse5 finds its own dependencies through NODE_PATH, which only require reads.
const { parse } = createRequire(import.meta.url)(join(parse5Dir, 'dist', 'cjs', 'index.js'));

const folder = mkdtempSync(join(tmpdir(), 'quendrel-bench-'));
const siteFile = join(folder, 'site.bin');
const native = spawnSync(writer, [siteFile], { encoding: 'utf8' });
if (native.status !== 0) {
    console.error(`bench_web: ${writer} failed: ${native.stderr}`);
    process.exit(1);
}
const [nativeSeconds, nativeLinks] = native.stdout.trim().split(' ').map(Number);
const records = readFileSync(siteFile);
rmSync(folder, { recursive: true, force: true });

const pages = [];
for (let at = 0; at < records.length;) {
    const length = Number(records.readBigUInt64LE(at));
    pages.push(records.subarray(at + 8, at + 8 + length));
    at += 8 + length;
}
const texts = pages.map((page) => page.toString('utf8'));
const megabytes = pages.reduce((sum, page) => sum + page.length, 0) / 1e6;

function seconds(work) {
    const rounds = [];
    for (let round = 0; round < Rounds; ++round) {
        const start = process.hrtime.bigint();
        work();
        rounds.push(Number(process.hrtime.bigint() - start) / 1e9);
    }
    return rounds.sort((a, b) => a - b)[Math.floor(Rounds / 2)];
}

let links = 0;
const wasmBytes = seconds(() => {
    links = 0;
    for (const page of pages)
        links += protectPage(page).links;
});
const wasmText = seconds(() => {
    for (const text of texts)
        protectPage(text);
});
const parse5 = seconds(() => {
    for (const text of texts)
        parse(text);
});
if (links !== nativeLinks) {
    console.error(`bench_web: the WebAssembly filter found ${links} links, the native one ${nativeLinks}`);
    process.exit(1);
}

const line = (what, time) =>
    console.log(`${what.padEnd(34)} ${time.toFixed(3).padStart(8)} s ${(megabytes / time).toFixed(1).padStart(9)} MB/s`);
console.log(`site: ${pages.length} pages, ${megabytes.toFixed(1)} MB, ${links} mailto links`);
line('native filter', nativeSeconds);
line('WebAssembly filter, bytes', wasmBytes);
line('WebAssembly filter, strings', wasmText);
line('parse5 parse', parse5);
console.log(`WebAssembly / native speed: ${(nativeSeconds / wasmBytes).toFixed(2)} (aim: at least ${NativeShareAim.toFixed(2)})`);
console.log(`WebAssembly / parse5 speed: ${(parse5 / wasmBytes).toFixed(2)} bytes, ${(parse5 / wasmText).toFixed(2)} strings (aim: above 1)`);
