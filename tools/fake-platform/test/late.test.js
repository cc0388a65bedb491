'use strict';
// The `late` fault: a held request is served when its time is up (or on release), also after
// the client has left; the reply reaches a client that is still there. A gateway's status
// (a `status` fault with `serve`): the client has its answer at once, and the service serves
// the request all the same, at once or later.

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const http = require('http');
const zlib = require('zlib');
const h = require('./helpers');

let srv;
let port;
let headers;

before(async () => {
    srv = await h.startServer();
    port = srv.port;
    ({ headers } = await h.login(port));
});
after(() => srv.stop());
beforeEach(async () => {
    await h.control(port, 'POST', 'reset');
    await h.control(port, 'POST', 'insurance', { balance: 1000, policies: 0 });
});

async function createPolicy() {
    const r = await h.request(port, 'POST', '/insurance/', {
        headers,
        data: h.body({ task_id: 0, insurance_cargo_type: 1, insurance_type: 1, from_no: 120000, to_no: 370000,
            amount: 100000, premium: 30, car_no: '京A1', cargo_amount: '2箱', invoice_no: 'YD1' }),
    });
    assert.equal(r.status, 200);
    return Number(h.json(r).serial_no);
}

// A pay request sent on a connection of its own, answered or not.
function sendPay(serial) {
    const req = http.request({ host: '127.0.0.1', port, method: 'POST', path: '/insurance/pay', headers, agent: false });
    const reply = new Promise((resolve) => {
        req.on('response', (res) => {
            const parts = [];
            res.on('data', (d) => parts.push(d));
            res.on('end', () => {
                const raw = Buffer.concat(parts);
                const bytes = res.headers['content-encoding'] === 'gzip' ? zlib.gunzipSync(raw) : raw;
                resolve({ status: res.statusCode, body: bytes.toString('utf8') });
            });
        });
        req.on('error', () => resolve(null));
    });
    req.end(h.body({ serial_no: serial, premium: 30 }));
    return { req, reply };
}

// Waits until the service has received a request held by a late fault.
async function heldPays() {
    for (let i = 0; i < 200; i++) {
        const recs = (await h.control(port, 'GET', 'requests?path=/insurance/pay')).filter((r) => r.fault === 'late');
        if (recs.length > 0) {
            return recs;
        }
        await new Promise((r) => setTimeout(r, 5));
    }
    return [];
}

const payments = async () => (await h.control(port, 'GET', 'insurance')).payments;

test('late: served after the client has left, and nothing is answered', async () => {
    const serial = await createPolicy();
    await h.control(port, 'POST', 'fault', { kind: 'late', ms: 60000, path: '/insurance/pay' });
    const pay = sendPay(serial);
    assert.equal((await heldPays()).length, 1, 'the held request was received');
    pay.req.destroy();
    assert.equal(await pay.reply, null, 'the client gave up');
    assert.deepEqual(await payments(), [], 'not served yet');
    assert.deepEqual(await h.control(port, 'POST', 'release', { path: '/insurance/pay' }), { released: 1 });
    assert.deepEqual(await payments(), [{ serial_no: serial, premium: 30 }], 'served after the client left');
    const rec = (await h.control(port, 'GET', 'requests?path=/insurance/pay'))[0];
    assert.equal(rec.status, null, 'no reply was sent');
});

test('late: a client that waits gets the reply when the time is up', async () => {
    const serial = await createPolicy();
    await h.control(port, 'POST', 'fault', { kind: 'late', ms: 30, path: '/insurance/pay' });
    const r = await sendPay(serial).reply;
    assert.equal(r.status, 200);
    assert.deepEqual(JSON.parse(r.body), { IsSuccess: true, Message: '支付成功' });
    assert.equal((await payments()).length, 1);
});

test('late: the default hold and a bad time', async () => {
    assert.equal((await h.control(port, 'POST', 'fault', { kind: 'late' })).ms, 40000);
    const bad = await h.request(port, 'POST', '/__control/fault', { data: JSON.stringify({ kind: 'late', ms: 'x' }) });
    assert.equal(bad.status, 400);
});

test('gateway: a 504 at once while the service pays, at once or when released', async () => {
    const cases = [
        { name: 'served at once', def: {}, paidBeforeRelease: true },
        { name: 'served when released', def: { ms: 60000 }, paidBeforeRelease: false },
    ];
    for (const c of cases) {
        await h.control(port, 'POST', 'reset');
        await h.control(port, 'POST', 'insurance', { balance: 1000, policies: 0 });
        const serial = await createPolicy();
        await h.control(port, 'POST', 'fault', { kind: 'status', status: 504, serve: true, path: '/insurance/pay', ...c.def });
        const r = await sendPay(serial).reply;
        assert.equal(r.status, 504, c.name);
        assert.equal(r.body, '', c.name);
        assert.equal((await payments()).length, c.paidBeforeRelease ? 1 : 0, c.name);
        const released = await h.control(port, 'POST', 'release', { path: '/insurance/pay' });
        assert.equal(released.released, c.paidBeforeRelease ? 0 : 1, c.name);
        assert.deepEqual(await payments(), [{ serial_no: serial, premium: 30 }], `${c.name}: paid once`);
        const rec = (await h.control(port, 'GET', 'requests?path=/insurance/pay'))[0];
        assert.equal(rec.status, 504, `${c.name}: the gateway's answer is the one recorded`);
    }
});

test('gateway: without serve nothing is served; serve belongs to a status fault', async () => {
    const serial = await createPolicy();
    await h.control(port, 'POST', 'fault', { kind: 'status', status: 502, path: '/insurance/pay' });
    assert.equal((await sendPay(serial).reply).status, 502);
    assert.deepEqual(await payments(), []);
    for (const def of [{ kind: 'delay', serve: true }, { kind: 'status', status: 504, serve: 1 },
        { kind: 'status', status: 504, serve: true, ms: 'x' }]) {
        const bad = await h.request(port, 'POST', '/__control/fault', { data: JSON.stringify(def) });
        assert.equal(bad.status, 400, JSON.stringify(def));
    }
});

test('wallet: the balance changes, the policies and payments stay', async () => {
    const serial = await createPolicy();
    assert.deepEqual(await h.control(port, 'POST', 'insurance/wallet', { balance: 5 }), { balance: 5 });
    const r = await sendPay(serial).reply;
    assert.deepEqual(JSON.parse(r.body), { IsSuccess: false, Message: '钱包余额不足，支付失败' });
    const st = await h.control(port, 'GET', 'insurance');
    assert.equal(st.balance, 5);
    assert.equal(st.newest.serial_no, serial, 'the policy is still there');
    const bad = await h.request(port, 'POST', '/__control/insurance/wallet', { data: JSON.stringify({ balance: 'x' }) });
    assert.equal(bad.status, 400);
});
