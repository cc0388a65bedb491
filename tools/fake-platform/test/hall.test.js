'use strict';
// The information hall's endpoints: grabbing with each refusal, firm details,
// complaints, voice messages and the control calls that place orders.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./helpers');

let srv;
let port;
let headers;
let voiceDir;
before(async () => {
    // Voice files of the test's own: two "speech" files listed the way the build lists them.
    voiceDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kv-hall-'));
    fs.writeFileSync(path.join(voiceDir, 'speech-a.amr'), Buffer.from('#!AMR\nA'));
    fs.writeFileSync(path.join(voiceDir, 'speech-b.amr'), Buffer.from('#!AMR\nBB'));
    fs.writeFileSync(path.join(voiceDir, 'voices.json'),
        JSON.stringify([{ name: 'speech-a.amr', seconds: 3 }, { name: 'speech-b.amr', seconds: 7 }, { name: '../x.amr', seconds: 1 }]));
    process.env.KV_VOICE_DIR = voiceDir;
    srv = await h.startServer(['--seed', '3', '--orders', '50']);
    delete process.env.KV_VOICE_DIR;
    port = srv.port;
    ({ headers } = await h.login(port));
});
after(async () => {
    await srv.stop();
    fs.rmSync(voiceDir, { recursive: true, force: true });
});

const post = (p, value, hdrs = headers) => h.request(port, 'POST', p, { headers: hdrs, data: h.body(value) });
const get = (p, value, hdrs = headers) =>
    h.request(port, 'GET', `${p}?param=${encodeURIComponent(h.encrypt(JSON.stringify(value)))}`, { headers: hdrs });

async function newOrder(fields = {}) {
    const r = await h.control(port, 'POST', 'hall/orders', { count: 1, ...fields });
    return r.ids[0];
}

test('a grab of an open order succeeds once and answers the publisher firm', async () => {
    const id = await newOrder({ order_status: 1 });
    const order = await h.control(port, 'GET', `hall/order?id=${id}`);
    const r = await post('/order/bids/bid', { CommonStr: id });
    assert.equal(r.status, 200, r.body);
    const firm = h.json(r);
    assert.equal(firm.id, order.user_id);
    assert.equal(firm.phone, order.phone);
    assert.equal(typeof firm.is_friend, 'boolean');
    assert.equal((await h.control(port, 'GET', `hall/order?id=${id}`)).order_status, -1);
    const again = await post('/order/bids/bid', { CommonStr: id });
    assert.equal(again.status, 400);
    assert.equal(again.body, '-1');
});

test('each closed state refuses the grab with its code as the whole text', async () => {
    for (const [state, text] of [[2, '-2'], [3, '-3'], [4, '-4'], [-1, '-1']]) {
        const id = await newOrder({ order_status: state });
        const r = await post('/order/bids/bid', { CommonStr: id });
        assert.equal(r.status, 400);
        assert.equal(r.body, text, `state ${state}`);
    }
});

test('a state change on demand shows in the state poll and refuses a grab', async () => {
    const id = await newOrder({ order_status: 1 });
    await h.control(port, 'POST', 'order', { order_id: id, order_status: 2 });
    const s = await post('/order/truckorders/status', { order_ids: `${id},` });
    assert.equal(h.json(s)[String(id)], 2);
    assert.equal((await post('/order/bids/bid', { CommonStr: id })).body, '-2');
});

test('grab and firm requests of the wrong shape are refused and recorded', async () => {
    await h.control(port, 'POST', 'reset');
    for (const bad of [{}, { CommonStr: '5' }, { CommonStr: 1.5 }, []]) {
        assert.equal((await post('/order/bids/bid', bad)).status, 400);
    }
    for (const bad of [{}, { CommonInt: '10001' }]) {
        assert.equal((await get('/social/firms', bad)).status, 400);
    }
    const recs = await h.control(port, 'GET', 'requests');
    assert.equal(recs.filter((x) => x.status === 400).length, 6);
});

test('firm details of a publisher, and pictures on the picture host', async () => {
    const id = await newOrder({});
    const order = await h.control(port, 'GET', `hall/order?id=${id}`);
    const r = await get('/social/firms', { CommonInt: order.user_id });
    assert.equal(r.status, 200, r.body);
    const firm = h.json(r);
    const keys = ['id', 'name', 'phone', 'user_type', 'org_name', 'order_count', 'bid_count', 'praise_count',
        'biz_scope_names', 'org_address', 'org_lon', 'org_lat', 'certimg1', 'certimg2', 'is_friend', 'order_phone'];
    assert.deepEqual(Object.keys(firm).sort(), [...keys].sort());
    assert.equal(firm.org_name, order.org_name);
    if (firm.certimg1) {
        const pic = await h.request(port, 'GET', new URL(firm.certimg1).pathname);
        assert.equal(pic.status, 200);
        assert.equal(pic.raw.subarray(1, 4).toString('latin1'), 'PNG');
    }
    const demo = h.json(await get('/social/firms', { CommonInt: h.DEMO.userId }));
    assert.equal(demo.phone, h.DEMO.phone);
    assert.equal((await get('/social/firms', { CommonInt: -5 })).status, 400);
});

test('firm details without session are refused with 401', async () => {
    assert.equal((await get('/social/firms', { CommonInt: 10001 }, {})).status, 401);
});

test('a complaint is kept with its text; bad ones are refused', async () => {
    const good = { bad_user_id: 20001, order_id: 0, bid_id: 0, reasion_type: '其它', reasion_msg: '电话一直打不通' };
    assert.equal((await post('/sys/complaint', good)).status, 200);
    const state = await h.control(port, 'GET', 'hall/state');
    assert.deepEqual(state.complaints.at(-1), { ...good, user_id: h.DEMO.userId });
    for (const bad of [
        { ...good, reasion_msg: 'x'.repeat(31) },
        { ...good, bad_user_id: h.DEMO.userId },
        { ...good, bad_user_id: '20001' },
        { ...good, reasion_type: undefined },
    ]) {
        assert.equal((await post('/sys/complaint', bad)).status, 400, JSON.stringify(bad));
    }
});

test('voice messages: an order given a speech file serves it under its voice name', async () => {
    const id = await newOrder({ voice: 'speech-b.amr' });
    const order = await h.control(port, 'GET', `hall/order?id=${id}`);
    assert.equal(order.voice_name, `voice_${id}.amr`);
    assert.equal(order.voice_duration, 7);
    const r = await h.request(port, 'GET', `/soundrecord/${order.voice_name}`);
    assert.equal(r.status, 200);
    assert.equal(r.raw.toString('latin1'), '#!AMR\nBB');
    const direct = await h.request(port, 'GET', '/soundrecord/speech-a.amr');
    assert.equal(direct.raw.toString('latin1'), '#!AMR\nA');
    assert.equal((await h.request(port, 'GET', '/soundrecord/voice_1.amr')).status, 404);
    assert.equal((await h.request(port, 'GET', '/soundrecord/..%2Fx.amr')).status, 404);
    assert.deepEqual((await h.control(port, 'GET', 'hall/state')).voices, ['speech-a.amr', 'speech-b.amr']);
});

test('placed orders match the search filters the hall sends', async () => {
    const ids = [];
    for (let i = 0; i < 3; i++) {
        ids.push(await newOrder({ from_no: 370000, to_no: 270100, order_status: 1 }));
    }
    const r = await post('/order/search', { before_order_id: 0, need_after: 0, from_no: 370000, to_no: '270100,350000' });
    const found = h.json(r).items.map((o) => Number(o.order_id));
    for (const id of ids) {
        assert.ok(found.includes(id));
    }
    const names = h.json(r).items.filter((o) => ids.includes(Number(o.order_id))).map((o) => o.from_name);
    assert.ok(names.every((n) => n.includes('上海')), names.join());
});
