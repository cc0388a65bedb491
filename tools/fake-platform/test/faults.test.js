'use strict';
// Injected faults: each kind, and how faults are matched and expire.

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const http = require('http');
const net = require('net');
const h = require('./helpers');

let srv;
let port;
let headers;
const SEARCH = h.body({ before_order_id: 0, need_after: 0, from_no: 0, to_no: 0 });

before(async () => {
    srv = await h.startServer();
    port = srv.port;
    ({ headers } = await h.login(port));
});
after(() => srv.stop());
beforeEach(() => h.control(port, 'POST', 'reset'));

const fault = (def) => h.control(port, 'POST', 'fault', def);
const search = (hdrs = headers) => h.request(port, 'POST', '/order/search', { headers: hdrs, data: SEARCH });

// The whole byte stream of one request on a fresh connection, read until the server closes it.
function rawExchange(method, urlPath, extra = '') {
    return new Promise((resolve, reject) => {
        const sock = net.connect(port, '127.0.0.1');
        const parts = [];
        sock.on('connect', () => {
            sock.write(`${method} ${urlPath} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n${extra}\r\n`);
        });
        sock.on('data', (d) => parts.push(d));
        sock.on('close', () => {
            const all = Buffer.concat(parts);
            const split = all.indexOf('\r\n\r\n');
            resolve({ head: all.subarray(0, split).toString('latin1'), body: all.subarray(split + 4) });
        });
        sock.on('error', reject);
    });
}

test('status: the code, with a Message only for 400', async () => {
    await fault({ kind: 'status', status: 500 });
    const r500 = await search();
    assert.equal(r500.status, 500);
    assert.equal(r500.raw.length, 0);
    assert.equal(r500.headers['content-length'], '0');
    await fault({ kind: 'status', status: 400, message: '系统维护中' });
    const r400 = await search();
    assert.equal(r400.status, 400);
    assert.deepEqual(h.json(r400), { Message: '系统维护中' });
    assert.equal((await search()).status, 200, 'expired after one use');
});

test('status: a challenge goes out as the WWW-Authenticate header, only on a status fault', async () => {
    await fault({ kind: 'status', status: 401, challenge: 'Basic realm="kestavon"' });
    const r = await search();
    assert.equal(r.status, 401);
    assert.equal(r.headers['www-authenticate'], 'Basic realm="kestavon"');
    assert.equal(r.raw.length, 0);
    assert.equal((await search()).headers['www-authenticate'], undefined);
    const refused = await h.request(port, 'POST', '/__control/fault',
        { data: JSON.stringify({ kind: 'drop', challenge: 'Basic' }) });
    assert.equal(refused.status, 400);
});

test('faults match the path prefix and expire after count uses', async () => {
    await fault({ kind: 'status', status: 503, count: 2, path: '/order/' });
    assert.equal((await h.request(port, 'GET', '/profile', { headers })).status, 200);
    assert.equal((await search()).status, 503);
    const st = await h.request(port, 'POST', '/order/truckorders/status', { headers, data: h.body({ order_ids: '' }) });
    assert.equal(st.status, 503);
    assert.equal((await search()).status, 200);
    const recs = await h.control(port, 'GET', 'requests');
    assert.deepEqual(recs.map((r) => [r.path, r.status, r.fault]), [
        ['/profile', 200, null], ['/order/search', 503, 'status'], ['/order/truckorders/status', 503, 'status'],
        ['/order/search', 200, null]]);
});

test('reset of the control side drops pending faults; bad faults are refused', async () => {
    await fault({ kind: 'status', status: 500, count: 5 });
    assert.equal((await h.control(port, 'GET', 'faults')).length, 1);
    await h.control(port, 'POST', 'reset');
    assert.equal((await search()).status, 200);
    for (const def of [{ kind: 'nope' }, { kind: 'status' }, { kind: 'delay', ms: 'x' }, { kind: 'null', count: 0 },
                       { kind: 'null', status: 500 }]) {
        const r = await h.request(port, 'POST', '/__control/fault', { data: JSON.stringify(def) });
        assert.equal(r.status, 400, JSON.stringify(def));
    }
    assert.equal((await fault({ kind: 'delay' })).ms, 40000, 'default delay is past the client time-out');
});

test('malformed, null and wrongtype bodies', async () => {
    await fault({ kind: 'malformed' });
    const bad = await search();
    assert.equal(bad.status, 200);
    assert.throws(() => JSON.parse(bad.body));
    await fault({ kind: 'null' });
    assert.equal((await search()).body, 'null');
    await fault({ kind: 'null', status: 400 });
    const refused = await search();
    assert.deepEqual([refused.status, refused.body], [400, 'null']);

    await fault({ kind: 'wrongtype' });
    const items = h.json(await search());
    assert.equal(typeof items.items, 'string');
    await fault({ kind: 'wrongtype', variant: 'fields' });
    const fields = h.json(await search());
    assert.ok(fields.items.length > 0);
    assert.equal(typeof fields.items[0].order_id, 'object');
    assert.equal(typeof fields.items[0].from_no, 'string');
    await fault({ kind: 'wrongtype', path: '/profile' });
    const p = h.json(await h.request(port, 'GET', '/profile', { headers }));
    assert.equal(typeof p.user_id, 'string');
    assert.equal(typeof p.org_name, 'object');
});

test('truncate: Content-Length promises more than is sent, then the connection ends', async () => {
    await fault({ kind: 'truncate', path: '/pc/upgrade/Kestavon.exe' });
    const r = await rawExchange('GET', '/pc/upgrade/Kestavon.exe');
    assert.match(r.head, /^HTTP\/1\.1 200/);
    const length = Number(/content-length: (\d+)/i.exec(r.head)[1]);
    assert.ok(r.body.length < length);
    assert.ok(r.body.length > 0);
    const full = await h.request(port, 'GET', '/pc/upgrade/Kestavon.exe');
    assert.equal(full.raw.length, length);
    assert.deepEqual(r.body, full.raw.subarray(0, r.body.length));
});

test('truncate with status 400: a refusal cut short, and nothing served', async () => {
    await fault({ kind: 'truncate', status: 400, message: '今日投诉次数已满', path: '/sys/complaint', count: 2 });
    const r = await rawExchange('POST', '/sys/complaint', `Authorization: ${headers.Authorization}\r\n`);
    assert.match(r.head, /^HTTP\/1\.1 400/);
    const length = Number(/content-length: (\d+)/i.exec(r.head)[1]);
    assert.equal(length, Buffer.byteLength(JSON.stringify({ Message: '今日投诉次数已满' })));
    assert.ok(r.body.length > 0 && r.body.length < length);

    const complaints = (await h.control(port, 'GET', 'hall/state')).complaints.length;
    const data = h.body({ bad_user_id: 20001, order_id: 0, bid_id: 0, reasion_type: '态度不好', reasion_msg: '' });
    await assert.rejects(h.request(port, 'POST', '/sys/complaint', { headers, data }));
    assert.equal((await h.control(port, 'GET', 'hall/state')).complaints.length, complaints, 'refused: not served');
    const recs = await h.control(port, 'GET', 'requests?path=/sys/complaint');
    assert.deepEqual(recs.map((x) => [x.status, x.fault]), [[400, 'truncate'], [400, 'truncate']]);

    const refused = await h.control(port, 'POST', 'fault', { kind: 'truncate', status: 500 });
    assert.match(JSON.stringify(refused), /truncate takes \\"status\\" 400/);
});

test('chunked: the normal body without Content-Length', async () => {
    await fault({ kind: 'chunked' });
    const r = await search();
    assert.equal(r.status, 200);
    assert.equal(r.headers['transfer-encoding'], 'chunked');
    assert.equal(r.headers['content-length'], undefined);
    assert.equal(r.headers['content-encoding'], 'gzip');
    assert.equal(h.json(r).items.length, 20);
});

test('reset: the connection is closed without a reply', async () => {
    await fault({ kind: 'reset' });
    await assert.rejects(search(), (e) => ['ECONNRESET', 'ECONNREFUSED'].includes(e.code) || /socket hang up/.test(e.message));
    const [rec] = await h.control(port, 'GET', 'requests');
    assert.equal(rec.fault, 'reset');
    assert.equal(rec.status, null);
    assert.equal((await search()).status, 200);
});

// The requests a delay fault holds, once the service has received one.
async function heldRequests() {
    let recs = [];
    for (let i = 0; i < 200 && recs.length === 0; i++) {
        recs = (await h.control(port, 'GET', 'requests')).filter((r) => r.fault === 'delay' && r.status === null);
        if (recs.length === 0) {
            await new Promise((r) => setTimeout(r, 5));
        }
    }
    return recs;
}

test('delay: a short one answers normally, a hang answers nothing until the client leaves', async () => {
    await fault({ kind: 'delay', ms: 30 });
    const late = await search();
    assert.equal(late.status, 200);
    assert.equal(h.json(late).items.length, 20);

    await fault({ kind: 'delay', hang: true });
    let answered = false;
    const req = http.request({ host: '127.0.0.1', port, method: 'POST', path: '/order/search', headers, agent: false },
        () => { answered = true; });
    req.on('error', () => {});
    req.end(SEARCH);
    assert.equal((await heldRequests()).length, 1, 'the held request was received');
    req.destroy();
    assert.equal((await search()).status, 200, 'the service goes on serving');
    assert.equal(answered, false);
});

test('release: a held reply is answered at once, the others stay held', async () => {
    await h.control(port, 'POST', 'fault', { kind: 'delay', ms: 60000, path: '/order/search' });
    const held = search();
    assert.equal((await heldRequests()).length, 1, 'the held request was received');
    assert.deepEqual(await h.control(port, 'POST', 'release', { path: '/profile' }), { released: 0 });
    assert.deepEqual(await h.control(port, 'POST', 'release', { path: '/order/' }), { released: 1 });
    const r = await held;
    assert.equal(r.status, 200);
    assert.equal(h.json(r).items.length, 20);
    assert.deepEqual(await h.control(port, 'POST', 'release', {}), { released: 0 });
});

test('wrongbytes: a download of the same length with different bytes', async () => {
    const good = await h.request(port, 'GET', '/pc/upgrade/Kestavon.exe');
    await fault({ kind: 'wrongbytes', path: '/pc/upgrade/' });
    const bad = await h.request(port, 'GET', '/pc/upgrade/Kestavon.exe');
    assert.equal(bad.status, 200);
    assert.equal(bad.raw.length, good.raw.length);
    assert.equal(Number(bad.headers['content-length']), good.raw.length);
    for (let i = 0; i < good.raw.length; i++) {
        assert.notEqual(bad.raw[i], good.raw[i]);
    }
});

test('faults apply before authorization and to the login requests too', async () => {
    await fault({ kind: 'status', status: 502, path: '/auth/session' });
    const r = await h.request(port, 'POST', '/auth/session', { data: h.body({}) });
    assert.equal(r.status, 502);
    await fault({ kind: 'malformed', path: '/order/search' });
    const noAuth = await search({});
    assert.equal(noAuth.status, 200);
    assert.throws(() => JSON.parse(noAuth.body));
});

test('SIGTERM ends the service cleanly while a reply is held', async () => {
    const other = await h.startServer();
    await h.control(other.port, 'POST', 'fault', { kind: 'delay', hang: true, path: '/profile' });
    const req = http.request({ host: '127.0.0.1', port: other.port, path: '/profile', agent: false });
    req.on('error', () => {});
    req.end();
    for (let i = 0; i < 200 && (await h.control(other.port, 'GET', 'requests')).length === 0; i++) {
        await new Promise((r) => setTimeout(r, 5));
    }
    assert.equal(await other.stop(), 0);
});

test('encoding: the reply in the coding asked for, whatever the request accepts', async () => {
    const zlib = require('zlib');
    const plain = (await search({ Authorization: headers.Authorization })).raw;
    const cases = [
        ['deflate', 'deflate', (b) => zlib.inflateSync(b)],
        ['deflate-raw', 'deflate', (b) => zlib.inflateRawSync(b)],
        ['gzip', 'gzip', (b) => zlib.gunzipSync(b)],
        ['br', 'br', (b) => zlib.brotliDecompressSync(b)],
        ['compress', 'compress', (b) => b],
    ];
    for (const [coding, label, undo] of cases) {
        await fault({ kind: 'encoding', coding, path: '/order/search' });
        const r = await search({ Authorization: headers.Authorization });
        assert.equal(r.status, 200, coding);
        assert.equal(r.headers['content-encoding'], label, coding);
        assert.equal(Number(r.headers['content-length']), r.raw.length, coding);
        assert.equal(JSON.parse(undo(r.raw).toString('utf8')).items.length, JSON.parse(plain).items.length, coding);
    }
    const bad = await h.request(port, 'POST', '/__control/fault', { data: JSON.stringify({ kind: 'encoding' }) });
    assert.equal(bad.status, 400);
});

test('trickle: the body a few bytes at a time, and the client may leave', async () => {
    const whole = await h.request(port, 'GET', '/pc/upgrade/upgrade.json');
    await fault({ kind: 'trickle', ms: 5, bytes: 64, path: '/pc/upgrade/upgrade.json' });
    const t0 = Date.now();
    const slow = await h.request(port, 'GET', '/pc/upgrade/upgrade.json');
    assert.deepEqual(slow.raw, whole.raw);
    assert.ok(Date.now() - t0 >= 5 * Math.floor((whole.raw.length - 1) / 64), 'sent in pieces');

    await fault({ kind: 'trickle', ms: 50, path: '/pc/upgrade/upgrade.json' });
    const got = await new Promise((resolve, reject) => {
        const req = http.get({ host: '127.0.0.1', port, path: '/pc/upgrade/upgrade.json', agent: false }, (res) => {
            res.once('data', (d) => { req.destroy(); resolve(d.length); });
        });
        req.on('error', () => {});
        setTimeout(() => reject(new Error('no first byte')), 5000);
    });
    assert.equal(got, 1);
    assert.equal((await search()).status, 200, 'the service goes on serving');
    for (const def of [{ kind: 'trickle', ms: 'x' }, { kind: 'trickle', bytes: 0 }]) {
        const r = await h.request(port, 'POST', '/__control/fault', { data: JSON.stringify(def) });
        assert.equal(r.status, 400, JSON.stringify(def));
    }
});
