'use strict';
// Special offers and subscriptions: the offer feed, bids, pushed orders and their answers,
// notices, and the subscription feed between chosen cities.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./helpers');
const { OFFER_KEYS, DETAIL_KEYS } = require('../lib/services/offers');
const { areaCovers } = require('../lib/feed');

const OFFER_TEXT_KEYS = new Set(['offer_code', 'user_name', 'org_name', 'from_name', 'to_name', 'truck_type',
    'truck_length', 'msg', 'voice_name', 'phone', 'end_time']);

let srv;
let port;
let headers;
before(async () => {
    srv = await h.startServer(['--seed', '3', '--orders', '300']);
    port = srv.port;
    ({ headers } = await h.login(port));
});
after(() => srv.stop());

const param = (value) => '?param=' + encodeURIComponent(h.encrypt(JSON.stringify(value)));

async function offers(query, hdrs = headers) {
    const r = await h.request(port, 'GET', '/specialoffer' + param({ from_no: 0, to_no: 0, ...query }), { headers: hdrs });
    assert.equal(r.status, 200, r.body);
    const reply = h.json(r);
    assert.equal(reply.count, reply.items.length);
    return reply.items;
}

const ids = (items) => items.map((o) => o.offer_id);

async function post(path, value, hdrs = headers) {
    return h.request(port, 'POST', path, { headers: hdrs, data: h.body(value) });
}

async function get(path, hdrs = headers) {
    return h.request(port, 'GET', path, { headers: hdrs });
}

test('the offer feed: newest first, 26 wire keys, left_time counting from now', async () => {
    const state = await h.control(port, 'GET', 'offers/state');
    const page = await offers({ before_offer_id: 0, need_after: 1 });
    assert.equal(page.length, 20);
    assert.equal(page[0].offer_id, state.newestOfferId);
    for (let i = 1; i < page.length; i++) {
        assert.ok(page[i].offer_id < page[i - 1].offer_id);
    }
    for (const o of page) {
        assert.deepEqual(Object.keys(o), OFFER_KEYS);
        for (const k of OFFER_KEYS) {
            assert.equal(typeof o[k], OFFER_TEXT_KEYS.has(k) ? 'string' : 'number', k);
        }
        assert.ok([2, 3].includes(o.offer_type));
        assert.ok(o.left_time > 0, 'fresh offers are still open');
        assert.match(o.end_time, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}$/);
        if (o.offer_type === 3) {
            assert.match(o.truck_length, /米$/);
        } else {
            assert.ok([1, 2].includes(o.cargo_type));
        }
    }
    assert.ok(state.ownOffers.length >= 2, 'the demo user has offers of his own');
});

test('paging: older below before_offer_id, newer just above it; filters by area', async () => {
    const top = await offers({ before_offer_id: 0, need_after: 1 });
    const older = await offers({ before_offer_id: top[19].offer_id, need_after: 0 });
    assert.equal(older[0].offer_id, top[19].offer_id - 1);
    const newestId = top[0].offer_id;
    assert.deepEqual(await offers({ before_offer_id: newestId, need_after: 1 }), []);
    const added = await h.control(port, 'POST', 'offers/add', { add: 3 });
    assert.equal(added.newest, newestId + 3);
    assert.deepEqual(ids(await offers({ before_offer_id: newestId, need_after: 1 })),
        [newestId + 3, newestId + 2, newestId + 1]);

    const all = [];
    let page = await offers({ before_offer_id: 0, need_after: 1 });
    while (page.length > 0) {
        all.push(...page);
        page = await offers({ before_offer_id: page[page.length - 1].offer_id, need_after: 0 });
    }
    const from = all[0].from_no;
    const to = all[1].to_no;
    const filtered = [];
    page = await offers({ before_offer_id: 0, need_after: 1, from_no: from, to_no: String(to) });
    while (page.length > 0) {
        filtered.push(...page);
        page = await offers({ before_offer_id: page[page.length - 1].offer_id, need_after: 0, from_no: from, to_no: String(to) });
    }
    assert.deepEqual(ids(filtered), ids(all.filter((o) => areaCovers(from, o.from_no) && areaCovers(to, o.to_no))));
});

test('the offer feed refuses data of the wrong shape and a request without data', async () => {
    const cases = [
        { before_offer_id: '0', need_after: 0, from_no: 0, to_no: 0 },
        { before_offer_id: 0, need_after: 2, from_no: 0, to_no: 0 },
        { before_offer_id: 0, need_after: 0, to_no: 0 },
        { before_offer_id: 0, need_after: 0, from_no: 0, to_no: '110000,' },
        { before_offer_id: -1, need_after: 0, from_no: 0, to_no: 0 },
    ];
    for (const data of cases) {
        const r = await get('/specialoffer' + param(data));
        assert.equal(r.status, 400, JSON.stringify(data));
    }
    assert.equal((await get('/specialoffer')).status, 400);
    assert.equal((await h.request(port, 'GET', '/specialoffer' + param({ before_offer_id: 0, need_after: 1, from_no: 0, to_no: 0 }))).status,
        401, 'a session is needed');
});

test('a bid answers the bid record; own, closed, expired and unknown offers are refused', async () => {
    const state = await h.control(port, 'GET', 'offers/state');
    const page = await offers({ before_offer_id: 0, need_after: 1 });
    const other = page.find((o) => o.user_id !== h.DEMO.userId && o.offer_status === 1);
    const r = await post('/specialoffer/bid', { CommonStr: other.offer_id });
    assert.equal(r.status, 200, r.body);
    const bid = h.json(r);
    assert.equal(bid.offer_id, other.offer_id);
    assert.equal(typeof bid.user_id, 'string');
    assert.equal(typeof bid.user_type, 'number');
    assert.match(bid.certimg1, /^http:\/\/.*\/cert\/\d+_1\.png$/);
    const pic = await h.request(port, 'GET', new URL(bid.certimg2).pathname);
    assert.equal(pic.status, 200);
    assert.deepEqual((await h.control(port, 'GET', 'offers/state')).bids.slice(-1),
        [{ offer_id: other.offer_id, user_id: h.DEMO.userId }]);

    const closed = page.find((o) => o.user_id !== h.DEMO.userId && o.offer_id !== other.offer_id);
    await h.control(port, 'POST', 'offers/offer', { offer_id: closed.offer_id, offer_status: 2 });
    const expired = page.find((o) => o.user_id !== h.DEMO.userId && ![other.offer_id, closed.offer_id].includes(o.offer_id));
    const e = await h.control(port, 'POST', 'offers/offer', { offer_id: expired.offer_id, left_time: -5 });
    assert.ok(e.left_time <= -5);
    const refusals = [
        [{ CommonStr: state.ownOffers[0] }, '这是您发布的求货信息，不可以给自己下单'],
        [{ CommonStr: closed.offer_id }, '该特惠信息已关闭'],
        [{ CommonStr: expired.offer_id }, '该特惠信息已关闭'],
        [{ CommonStr: 1 }, '该特惠信息不存在'],
        [{ CommonStr: String(other.offer_id) }, '请求参数错误'],
        [{}, '请求参数错误'],
    ];
    for (const [data, message] of refusals) {
        const rr = await post('/specialoffer/bid', data);
        assert.equal(rr.status, 400, JSON.stringify(data));
        assert.deepEqual(h.json(rr), { Message: message });
    }
});

test('pushed orders: queued by control, one per poll, then null; answers once by the owner', async () => {
    assert.equal((await get('/specialoffer/pushmsg')).body, 'null');
    const detail = await h.control(port, 'POST', 'offers/push', {});
    assert.deepEqual(Object.keys(detail), DETAIL_KEYS);
    assert.equal(detail.for_user_id, h.DEMO.userId);
    assert.equal(typeof detail.is_official, 'boolean');
    assert.match(detail.order_time, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}$/);
    const state = await h.control(port, 'GET', 'offers/state');
    assert.ok(state.ownOffers.includes(detail.offer_id));

    const first = await get('/specialoffer/pushmsg');
    assert.equal(first.status, 200);
    assert.deepEqual(h.json(first), detail);
    assert.equal((await get('/specialoffer/pushmsg')).body, 'null', 'handed out once');

    // The same order again, twice: it comes back on the next two polls.
    await h.control(port, 'POST', 'offers/push', { order_id: detail.order_id, repeat: 2 });
    assert.equal(h.json(await get('/specialoffer/pushmsg')).order_id, detail.order_id);
    assert.equal(h.json(await get('/specialoffer/pushmsg')).order_id, detail.order_id);
    assert.equal((await get('/specialoffer/pushmsg')).body, 'null');

    const accept = await post('/order/truckorders/bids', { CommonStr: detail.order_id });
    assert.equal(accept.status, 200, accept.body);
    assert.notEqual(accept.body.toLowerCase(), 'null');
    const again = await post('/order/truckorders/rejectorder', { CommonStr: detail.order_id });
    assert.equal(again.status, 400);
    assert.deepEqual(h.json(again), { Message: '该订单已处理' });
    const pushed = (await h.control(port, 'GET', 'offers/state')).pushed.find((p) => p.order_id === detail.order_id);
    assert.deepEqual(pushed.answers, ['accepted', 'rejected']);
    assert.equal(pushed.answer, 'accepted');

    const second = await h.control(port, 'POST', 'offers/push', { order_id: 777001 });
    assert.equal(second.order_id, 777001);
    assert.equal(h.json(await get('/specialoffer/pushmsg')).order_id, 777001);
    const reject = await post('/order/truckorders/rejectorder', { CommonStr: 777001 });
    assert.equal(reject.status, 200);
    for (const data of [{ CommonStr: 1 }, { CommonStr: '777001' }, {}]) {
        assert.equal((await post('/order/truckorders/bids', data)).status, 400, JSON.stringify(data));
    }
});

test('another user neither receives nor may answer the demo user\'s pushed orders', async () => {
    const other = await h.request(port, 'POST', '/auth/session', {
        data: h.body({ app_id: 2, app_version: '1.41', login_type: 1, phone: '13900001111', verify: 1234, verify_type: 0 }),
    });
    const otherHeaders = { Authorization: h.authHeader(h.json(other)) };
    const detail = await h.control(port, 'POST', 'offers/push', {});
    assert.equal((await get('/specialoffer/pushmsg', otherHeaders)).body, 'null');
    const r = await post('/order/truckorders/bids', { CommonStr: detail.order_id }, otherHeaders);
    assert.equal(r.status, 400);
    assert.deepEqual(h.json(r), { Message: '订单不存在' });
    assert.equal(h.json(await get('/specialoffer/pushmsg')).order_id, detail.order_id);
    const bad = await h.request(port, 'POST', '/__control/offers/push', { data: JSON.stringify({ user_id: 424242 }) });
    assert.equal(bad.status, 400, 'a user without offers gets no push');
});

test('notices: queued by control, shown once, else null', async () => {
    assert.equal((await get('/specialoffer/addordel')).body, 'null');
    await h.control(port, 'POST', 'offers/notice', { title: '您的特惠信息已下架' });
    assert.deepEqual(h.json(await get('/specialoffer/addordel')), { title: '您的特惠信息已下架' });
    assert.equal((await get('/specialoffer/addordel')).body, 'null');
    const bad = await h.request(port, 'POST', '/__control/offers/notice', { data: JSON.stringify({}) });
    assert.equal(bad.status, 400);
});

test('order/mycustom: only orders between the sent cities, newer than before_order_id', async () => {
    const cities = [120000, 270000];
    const inside = (code) => cities.some((c) => areaCovers(c, code) || areaCovers(code, c));
    const ask = async (data) => {
        const r = await post('/order/mycustom', data);
        assert.equal(r.status, 200, r.body);
        const reply = h.json(r);
        assert.equal(reply.count, reply.items.length);
        return reply.items;
    };
    const first = await ask({ before_order_id: 0, citys: cities.join(',') });
    assert.ok(first.length > 0);
    for (const o of first) {
        assert.ok(inside(o.from_no) && inside(o.to_no), `${o.from_no}-${o.to_no}`);
        assert.equal(typeof o.order_id, 'string');
    }
    const newest = Number(first[0].order_id);
    assert.deepEqual(await ask({ before_order_id: newest, citys: '120000,270000' }), []);

    await h.control(port, 'POST', 'feed', { add: 30 });
    const made = await h.control(port, 'POST', 'offers/custom', { from_no: 120000, to_no: 270100, add: 2 });
    const next = await ask({ before_order_id: newest, citys: '120000,270000' });
    assert.ok(next.length >= 2);
    assert.equal(Number(next[0].order_id), made.newest);
    assert.equal(next[0].from_no, 120000);
    assert.equal(next[0].to_no, 270100);
    for (const o of next) {
        assert.ok(Number(o.order_id) > newest && inside(o.from_no) && inside(o.to_no));
    }
    // A district of a subscribed city still matches the city's orders.
    const district = await ask({ before_order_id: newest, citys: '120300,270101' });
    assert.ok(district.some((o) => Number(o.order_id) === made.newest));
    assert.deepEqual((await h.control(port, 'GET', 'offers/state')).subscriptions[h.DEMO.userId], [120300, 270101]);

    for (const data of [{ before_order_id: 0, citys: '120000, 270000' }, { before_order_id: 0, citys: 120000 },
        { before_order_id: 0 }, { before_order_id: '0', citys: '120000' }, { before_order_id: 0, citys: '' },
        { before_order_id: 0, citys: '1,2,3,4,5,6' }]) {
        assert.equal((await post('/order/mycustom', data)).status, 400, JSON.stringify(data));
    }
});

test('the live feed brings new offers and orders between the subscribed cities', async () => {
    const live = await h.startServer(['--feed-interval-ms', '20', '--orders', '20']);
    try {
        const s = await h.login(live.port);
        const r = await h.request(live.port, 'POST', '/order/mycustom',
            { headers: s.headers, data: h.body({ before_order_id: 0, citys: '350000,370000' }) });
        assert.equal(r.status, 200);
        const before = (await h.control(live.port, 'GET', 'offers/state')).newestOfferId;
        let got = [];
        let offersNow = before;
        for (let i = 0; i < 300 && (got.length === 0 || offersNow === before); i++) {
            await new Promise((res) => setTimeout(res, 10));
            const rr = await h.request(live.port, 'POST', '/order/mycustom',
                { headers: s.headers, data: h.body({ before_order_id: 100020, citys: '350000,370000' }) });
            got = h.json(rr).items;
            offersNow = (await h.control(live.port, 'GET', 'offers/state')).newestOfferId;
        }
        assert.ok(got.length > 0, 'subscription orders arrive');
        assert.ok(offersNow > before, 'offers arrive');
    } finally {
        await live.stop();
    }
});

test('offers added by control land where asked, with the fields given', async () => {
    const added = await h.control(port, 'POST', 'offers/add', {
        add: 2, from_no: 402500, to_no: 120000, user_id: h.DEMO.userId,
        fields: { offer_type: 2, cargo_type: 1, cargo_amount: 21, price: 180, left_time: 90 },
    });
    assert.equal(added.items.length, 2);
    const page = await offers({ before_offer_id: 0, need_after: 1, from_no: 402500, to_no: 0 });
    assert.deepEqual(ids(page), ids(added.items).reverse());
    for (const o of page) {
        assert.equal(o.from_no, 402500);
        assert.equal(o.to_no, 120000);
        assert.equal(o.user_id, h.DEMO.userId);
        assert.equal(o.price, 180);
        assert.ok(o.left_time > 80 && o.left_time <= 90);
    }
    const bad = await h.request(port, 'POST', '/__control/offers/add', { data: JSON.stringify({ from_no: 999999 }) });
    assert.equal(bad.status, 400);
});

test('offers/reset brings back the offers of the start and forgets pushes', async () => {
    const start = await h.control(port, 'POST', 'offers/reset');
    await h.control(port, 'POST', 'offers/add', { add: 4 });
    await h.control(port, 'POST', 'offers/push', {});
    const again = await h.control(port, 'POST', 'offers/reset');
    assert.equal(again.newestOfferId, start.newestOfferId);
    const state = await h.control(port, 'GET', 'offers/state');
    assert.deepEqual(state.pushed, []);
    assert.equal((await get('/specialoffer/pushmsg')).body, 'null');
});
