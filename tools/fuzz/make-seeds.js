#!/usr/bin/env node
'use strict';
// Writes kvfuzz's seed files, one folder per target, from the project's own
// generators: the pictures of scripts/make-images, an area table of
// scripts/make-area-kv, and the manifest and replies of tools/fake-platform.
//
//   make-seeds.js --bin BUILD/bin --key KEY --out DIR
//
// BUILD/bin holds what the build made (image\*.gif). The seeds are the same on
// every run: fixed demo data, fixed order feed seed, fixed clock.

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { parseArgs } = require('util');

const top = path.join(__dirname, '..', '..');
const fake = path.join(top, 'tools', 'fake-platform', 'lib');
const cipher = require(path.join(fake, 'cipher'));
const { Accounts } = require(path.join(fake, 'accounts'));
const { OrderFeed, orderToWire } = require(path.join(fake, 'feed'));
const { loadAreas } = require(path.join(fake, 'areas'));
const { buildManifest } = require(path.join(fake, 'webhost'));

const { values: opt } = parseArgs({
    options: { bin: { type: 'string' }, key: { type: 'string' }, out: { type: 'string' } },
});
if (!opt.bin || !opt.key || !opt.out) {
    process.stderr.write('usage: make-seeds.js --bin BUILD/bin --key KEY --out DIR\n');
    process.exit(2);
}

const NOW = Date.UTC(2024, 4, 20, 8, 30, 0);
const HOST = 'http://127.0.0.1:18080';
let written = 0;

function put(target, name, bytes) {
    const dir = path.join(opt.out, target);
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, name), bytes);
    written++;
}
const json = (v) => Buffer.from(JSON.stringify(v), 'utf8');

fs.rmSync(opt.out, { recursive: true, force: true });

// gif: every GIF that make-images drew (loading.gif among them).
const imageDir = path.join(opt.bin, 'image');
for (const name of fs.readdirSync(imageDir).filter((n) => /\.gif$/i.test(n)).sort()) {
    put('gif', name, fs.readFileSync(path.join(imageDir, name)));
}

// area: make-area-kv over the first lines of the area list (small, so that
// the fuzzer can cut it at every point).
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'kvseeds-'));
try {
    const tsv = fs.readFileSync(path.join(top, 'resources', 'area', 'areas.tsv'), 'utf8').split('\n');
    const data = tsv.filter((l) => l.trim() !== '' && !l.startsWith('#'));
    for (const [name, lines] of [['provinces.kv', data.filter((l) => /^\d{2}0000\t/.test(l)).slice(0, 6)],
        ['first.kv', data.slice(0, 12)]]) {
        const inFile = path.join(tmp, name + '.tsv');
        fs.writeFileSync(inFile, lines.join('\n') + '\n');
        const outFile = path.join(tmp, name);
        execFileSync(process.execPath, [path.join(top, 'scripts', 'make-area-kv'), '--key', opt.key,
            '--in', inFile, '--out', outFile], { stdio: 'ignore' });
        put('area', name, fs.readFileSync(outFile));
    }

    // manifest: the stand-in web host's manifest of a small folder.
    const dir = path.join(tmp, 'upgrade', 'Kestavon');
    fs.mkdirSync(path.join(dir, 'image'), { recursive: true });
    fs.writeFileSync(path.join(dir, 'Kestavon.exe'), 'MZ client');
    fs.writeFileSync(path.join(dir, 'Upwright.exe'), 'MZ updater');
    fs.writeFileSync(path.join(dir, 'zlib1.dll'), 'MZ dll');
    fs.writeFileSync(path.join(dir, 'image', 'loading.gif'), 'GIF89a');
    const flags = path.join(tmp, 'upgrade', 'upgrade-flags.json');
    fs.writeFileSync(flags, JSON.stringify({
        versions: { MainVersion: '1.5' },
        'Kestavon.exe': { bCoreFile: true, bBeRun: true },
        'image/loading.gif': { bRestart: true },
        'old/gone.txt': { bBeDel: true },
    }));
    const manifest = buildManifest({ dir, flagsFile: flags, key: opt.key });
    put('manifest', 'upgrade.json', json(manifest));
    put('manifest', 'same-version.json', json({ ...manifest, MainVersion: '1.41' }));
} finally {
    fs.rmSync(tmp, { recursive: true, force: true });
}

// Replies of the REST service for the demo account.
const accounts = new Accounts();
const user = accounts.userForSms('13800138000');
// The session's token and otp are random: fixed ones keep the seeds the same.
const session = { ...accounts.openSession(user, 0, '127.0.0.1', NOW), token: '0123456789abcdef0123456789abcdef',
    otp: '1a2b3c4d' };
put('session', 'auth-session.json', json(session));
put('profile', 'profile.json', json(accounts.profile(user, session.token, HOST)));
const ads = accounts.advertisements(HOST);
put('ads', 'sys-views.json', json({ count: ads.length, items: ads }));
const feed = new OrderFeed({ areas: loadAreas().areas, seed: 7, initialCount: 40, pageSize: 5, now: NOW });
const page = feed.search({ beforeOrderId: 0, needAfter: 0, fromNo: 0, toCodes: [] });
put('orders', 'order-search.json', json({ count: page.length, items: page.map(orderToWire) }));
put('orders', 'order-search-empty.json', json({ count: 0, items: [] }));

// gzip and deflate: the replies as the service sends them compressed.
for (const [name, body] of [['profile', json(accounts.profile(user, session.token, HOST))],
    ['orders', json({ count: page.length, items: page.map(orderToWire) })], ['manifest', json({ ok: 1 })]]) {
    put('gzip', name + '.gz', zlib.gzipSync(body));
    put('gzip', name + '.zlib', zlib.deflateSync(body));
    put('deflate', name + '.zlib', zlib.deflateSync(body));
    put('deflate', name + '.raw', zlib.deflateRawSync(body));
}

// aes and base64: the service's cipher texts.
for (const [i, text] of ['13800138000', '{"phone":"13800138000","verify":1234}', '北京-上海', ''].entries()) {
    put('aes', `cipher-${i}.txt`, Buffer.from(cipher.encrypt(opt.key, text), 'latin1'));
    put('base64', `text-${i}.txt`, Buffer.from(Buffer.from(text, 'utf8').toString('base64'), 'latin1'));
}

process.stdout.write(`make-seeds: ${written} seeds in ${opt.out}\n`);
