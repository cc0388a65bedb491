#!/usr/bin/env node
'use strict';
// Writes kvfuzz's seed files, one folder per target, from the project's own
// generators: the pictures of scripts/make-images, the voice messages of
// scripts/make-voice-files, an area table of scripts/make-area-kv, and the
// manifest and replies of tools/fake-platform.
//
//   make-seeds.js --bin BUILD/bin --key KEY --out DIR [--voice DIR]
//
// BUILD/bin holds what the build made (image\*.gif); the voice folder holds the
// .amr files. The seeds are the same on every run: fixed demo data, fixed
// order feed seed, fixed clock.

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
const { createPlatform } = require(path.join(fake, 'server'));

const { values: opt } = parseArgs({
    options: { bin: { type: 'string' }, key: { type: 'string' }, out: { type: 'string' },
        voice: { type: 'string' } },
});
if (!opt.bin || !opt.key || !opt.out) {
    process.stderr.write('usage: make-seeds.js --bin BUILD/bin --key KEY --out DIR [--voice DIR]\n');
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

// amr: pieces of the encoder's files, four frames each (a run decodes every
// frame, so short files keep the runs fast; splices join them): the first
// frames, frames from the middle, and the frames around the first change of
// frame type (a mode change, or speech turning into comfort noise).
const AMR_PAYLOAD = [12, 13, 15, 17, 19, 20, 26, 31, 5, 0, 0, 0, 0, 0, 0, 0];
const AMR_MAGIC = Buffer.from('#!AMR\n', 'latin1');
const AMR_PIECE_FRAMES = 4;
if (opt.voice) {
    for (const name of fs.readdirSync(opt.voice).filter((n) => /\.amr$/.test(n)).sort()) {
        const bytes = fs.readFileSync(path.join(opt.voice, name));
        const starts = [];
        for (let pos = AMR_MAGIC.length; pos < bytes.length; pos += 1 + AMR_PAYLOAD[(bytes[pos] >> 3) & 15]) {
            starts.push(pos);
        }
        starts.push(bytes.length);
        const frames = starts.length - 1;
        const type = (i) => (bytes[starts[i]] >> 3) & 15;
        let change = 1;
        while (change < frames && type(change) === type(0)) {
            change++;
        }
        const pieces = { first: 0, middle: Math.floor(frames / 2), change: Math.max(0, change - 2) };
        const base = name.replace(/\.amr$/, '');
        for (const [label, from] of Object.entries(pieces)) {
            const to = Math.min(frames, from + AMR_PIECE_FRAMES);
            if (from < to) {
                put('amr', `${base}-${label}.amr`,
                    Buffer.concat([AMR_MAGIC, bytes.subarray(starts[from], starts[to])]));
            }
        }
    }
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

// The records of the client's pages, as the service's own handlers answer
// the demo account (no server: the route's handler is called directly).
const platform = createPlatform({ key: opt.key, seed: 7, orders: 40, offers: 20 });
const demo = platform.accounts.userForSms('13800138000');
const auth = { user: demo, session: platform.accounts.openSession(demo, 0, '127.0.0.1', NOW) };
function reply(method, route, data) {
    const entry = (platform.services.routes.get(route) || []).find((r) => r.method === method);
    const r = entry.handler({ data, auth, accounts: platform.accounts, feed: platform.feed, state: platform.state,
        host: '127.0.0.1:18080', ip: '127.0.0.1', query: new URLSearchParams(), platform });
    if (r.status !== 200 || r.raw !== undefined) {
        throw new Error(`make-seeds: ${method} ${route} answered ${r.status}`);
    }
    return r.json;
}
// The members that follow the clock, fixed: the seeds are the same on every run.
function fixClock(record) {
    const fixed = { ...record };
    for (const [key, value] of [['end_time', '2024-05-20 08:45:00'], ['left_time', 900],
        ['order_time', '2024-05-20 08:30:00.000'], ['create_time', '2024-05-20 08:30:00.000']]) {
        if (key in fixed) {
            fixed[key] = value;
        }
    }
    return fixed;
}
// firm and offer-bid: the order card's firm profile and the special-offer grab.
const firmOwner = platform.feed.orders[0].user_id;
put('firm', 'social-firms.json', json(reply('GET', '/social/firms', { CommonInt: firmOwner })));
put('firm', 'social-firms-user.json', json(reply('GET', '/social/firms', { CommonInt: demo.user_id })));
const openOffer = [...platform.offers.byId.values()].find((o) => o.offer_status === 1 && o.user_id !== demo.user_id);
const bid = reply('POST', '/specialoffer/bid', { CommonStr: openOffer.offer_id });
put('offer-bid', 'specialoffer-bid.json', json(fixClock(bid)));
// lines and policies: the line directory, the insurance policies (a page, an
// empty page, one policy's details).
put('lines', 'firms-search.json', json(reply('POST', '/social/firms/search',
    { page: 1, pagesize: 4, Data: { from_no: 0, to_no: 0 } })));
// two policies of the first page: short seeds keep the runs fast
const policyPage = reply('GET', '/insurance/', { CommonInt: 1 });
put('policies', 'insurance-page.json', json({ ...policyPage, items: policyPage.items.slice(0, 2) }));
put('policies', 'insurance-empty.json', json(reply('GET', '/insurance/', { CommonInt: 999 })));
const policy = platform.state.insurance.policies[0];
put('policies', 'insurance-detail.json', json(reply('GET', '/insurance/detail', { CommonInt: policy.serial_no })));
// special-offer, order-detail and orders: offers of the feed, a pushed order's
// details, the subscription's orders.
const offerPage = reply('GET', '/specialoffer', { before_offer_id: 0, need_after: 0, from_no: 0, to_no: 0 });
for (const [i, offer] of offerPage.items.slice(0, 3).entries()) {
    put('special-offer', `specialoffer-${i}.json`, json(fixClock(offer)));
}
platform.services.control.get('POST /__control/offers/push')(platform, {});
put('order-detail', 'specialoffer-pushmsg.json', json(fixClock(reply('GET', '/specialoffer/pushmsg', null))));
platform.offers.addCustomOrders(3, 190100, 120000, NOW);
put('orders', 'order-mycustom.json', json(reply('POST', '/order/mycustom', { before_order_id: 0, citys: '120000,190100' })));
// redbag, idcard and myinfo: the account pages' replies (a packet and none;
// a check that passes, one that does not, a number of the wrong form; the
// profile of a line firm and of a city firm with their business scope).
const control = (name, data) => platform.services.control.get(name)(platform, data);
control('POST /__control/redbag', { reset: true, name: 'Vcoin红包', vcoin_count: 5 });
put('redbag', 'dailyredbag.json', json(reply('GET', '/act/dailyredbag', null)));
put('redbag', 'dailyredbag-taken.json', json(reply('GET', '/act/dailyredbag', null)));
const check = (user_name, id_card_no) => reply('POST', '/tool/idcardverify',
    { user_name, id_card_no, contact: '13800138000', user_id: demo.user_id });
put('idcard', 'idcardverify-pass.json', json(check('张三丰', '110101199003074518')));
put('idcard', 'idcardverify-mismatch.json', json(check('张三丰', '44030619851212003X')));
put('idcard', 'idcardverify-format.json', json(check('张三丰', '1101')));
put('myinfo', 'profile-lines.json', json(platform.accounts.profile(demo, session.token, HOST)));
control('POST /__control/profile', { user_type: 1, biz_scope: '#120000#370000#440300#', biz_scope_names: '北京,山东,深圳' });
put('myinfo', 'profile-cities.json', json(platform.accounts.profile(demo, session.token, HOST)));

// page: the pages the client's browsers show, from the stand-in's web host
// and the account module (a module page behind a valid code, one whose
// login has gone, a pop-up, the ads and the insurance notes and terms).
const code = encodeURIComponent(cipher.encrypt(opt.key,
    JSON.stringify({ token: auth.session.token, otp: auth.session.otp })));
for (const [name, address] of [['truckmap.htm', `/truckweb/truckmap?code=${code}`],
    ['mytrucks.htm', `/truckweb/mytrucks?code=${code}`], ['expired.htm', '/MyOrder/Open?code=x'],
    ['detail.htm', '/MyOrder/Detail?id=100001'], ['popup.htm', '/web/popup.htm'], ['home.htm', '/'],
    ['terms.htm', '/terms.htm'], ['insurance-note.htm', '/insurance_note.htm'], ['ad-1.htm', '/ad/1.htm'],
    ['ad-3.htm', '/ad/3.htm']]) {
    const url = new URL(address, HOST);
    const r = platform.services.web('GET', url) || platform.web.handle('GET', url.pathname);
    if (!r || r.status !== 200) {
        throw new Error(`make-seeds: no page at ${address}`);
    }
    put('page', name, r.body);
}
if (platform.close) {
    platform.close();
}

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
