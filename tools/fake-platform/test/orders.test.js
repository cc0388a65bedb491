'use strict';
// The order feed: paging, filters, states, and the live feed.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./helpers');

const WIRE_KEYS = ['order_id', 'from_name', 'to_name', 'from_no', 'to_no', 'from_lon', 'from_lat', 'to_lon', 'to_lat',
    'order_type', 'truck_type', 'truck_length', 'cargo_type', 'cargo_amount', 'create_time', 'order_time',
    'vcoin_count', 'km', 'order_status', 'user_id', 'user_name', 'org_name', 'org_address', 'praise_count', 'phone',
    'tag', 'broadcast_type', 'msg', 'voice_name', 'voice_duration'];
const TEXT_KEYS = new Set(['order_id', 'from_name', 'to_name', 'truck_type', 'truck_length', 'create_time',
    'order_time', 'user_name', 'org_name', 'org_address', 'phone', 'tag', 'msg', 'voice_name']);

let srv;
let port;
let headers;
before(async () => {
    srv = await h.startServer(['--seed', '7', '--orders', '300']);
    port = srv.port;
    ({ headers } = await h.login(port));
});
after(() => srv.stop());

async function search(query, p = port, hdrs = headers) {
    const r = await h.request(p, 'POST', '/order/search', { headers: hdrs, data: h.body({ from_no: 0, to_no: 0, ...query }) });
    assert.equal(r.status, 200, r.body);
    const reply = h.json(r);
    assert.equal(reply.count, reply.items.length);
    return reply.items;
}

const ids = (items) => items.map((o) => Number(o.order_id));

function assertNewestFirst(items) {
    const list = ids(items);
    for (let i = 1; i < list.length; i++) {
        assert.ok(list[i] < list[i - 1], 'newest first');
    }
}

// Every order the filter lets through, by paging the unfiltered feed from the top.
async function allOrders() {
    const out = [];
    let page = await search({ before_order_id: 0, need_after: 0 });
    while (page.length > 0) {
        out.push(...page);
        page = await search({ before_order_id: Number(page[page.length - 1].order_id), need_after: 0 });
    }
    return out;
}

async function allFiltered(query) {
    const out = [];
    let page = await search({ before_order_id: 0, need_after: 0, ...query });
    while (page.length > 0) {
        assertNewestFirst(page);
        out.push(...page);
        page = await search({ ...query, before_order_id: Number(page[page.length - 1].order_id), need_after: 0 });
    }
    return ids(out);
}

test('the newest page: 20 orders, newest first, each with exactly the 30 wire keys', async () => {
    const state = await h.control(port, 'GET', 'state');
    const page = await search({ before_order_id: 0, need_after: 0 });
    assert.equal(page.length, 20);
    assert.equal(Number(page[0].order_id), state.newestOrderId);
    assertNewestFirst(page);
    for (const o of page) {
        assert.deepEqual(Object.keys(o), WIRE_KEYS);
        for (const k of WIRE_KEYS) {
            assert.equal(typeof o[k], TEXT_KEYS.has(k) ? 'string' : 'number', k);
        }
        assert.match(o.create_time, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
        assert.match(o.order_time, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
        if (o.order_type === 2) {
            assert.ok([1, 2].includes(o.cargo_type));
            assert.ok(o.cargo_amount > 0);
        } else {
            assert.match(o.truck_length, /米$/);
            assert.notEqual(o.truck_type, '');
        }
    }
});

test('need_after 0 pages to older orders without gaps; the whole feed comes out once', async () => {
    const all = await allOrders();
    const state = await h.control(port, 'GET', 'state');
    assert.equal(all.length, state.orderCount);
    const list = ids(all);
    assert.equal(new Set(list).size, list.length);
    for (let i = 1; i < list.length; i++) {
        assert.equal(list[i], list[i - 1] - 1, 'ids run without gaps');
    }
    const older = await search({ before_order_id: list[50], need_after: 0 });
    assert.deepEqual(ids(older), list.slice(51, 71));
});

test('need_after 1 gives the orders just above before_order_id, newest first', async () => {
    const top = Number((await search({ before_order_id: 0, need_after: 0 }))[0].order_id);
    assert.deepEqual(await search({ before_order_id: top, need_after: 1 }), []);
    const { newest } = await h.control(port, 'POST', 'feed', { add: 25 });
    assert.equal(newest, top + 25);
    const first = await search({ before_order_id: top, need_after: 1 });
    assert.deepEqual(ids(first), Array.from({ length: 20 }, (_, i) => top + 20 - i));
    const second = await search({ before_order_id: Number(first[0].order_id), need_after: 1 });
    assert.deepEqual(ids(second), [top + 25, top + 24, top + 23, top + 22, top + 21]);
    const below = await search({ before_order_id: top + 3, need_after: 0 });
    assert.equal(Number(below[0].order_id), top + 2);
});

test('departure and destination filters pick exactly the orders inside the areas', async () => {
    const all = await allOrders();
    const inside = (filter, code) => {
        if (filter === 0) return true;
        if (filter % 10000 === 0) return Math.floor(code / 10000) === filter / 10000;
        if (filter % 100 === 0) return Math.floor(code / 100) === filter / 100;
        return code === filter;
    };
    const expect = (from, tos) => ids(all.filter((o) => inside(from, o.from_no) &&
        (tos.length === 0 || tos.some((t) => inside(t, o.to_no)))));
    const cases = [
        [{ from_no: 120000, to_no: 0 }, 120000, []],
        [{ from_no: 270000, to_no: 0 }, 270000, []],
        [{ from_no: 270100, to_no: 0 }, 270100, []],
        [{ from_no: 120000, to_no: '350000,370100' }, 120000, [350000, 370100]],
        [{ from_no: 0, to_no: '270300' }, 0, [270300]],
        [{ from_no: 120000, to_no: '0' }, 120000, []],
        [{ from_no: 0, to_no: 270000 }, 0, [270000]],
    ];
    for (const [query, from, tos] of cases) {
        const want = expect(from, tos);
        assert.deepEqual(await allFiltered(query), want, JSON.stringify(query));
    }
    assert.ok(expect(120000, []).length > 20, 'the default departure has more than a page');
    assert.ok(expect(270000, []).length > expect(270100, []).length);
});

test('a request of the wrong shape is refused with 400', async () => {
    const cases = [
        { before_order_id: '0', need_after: 0, from_no: 0, to_no: 0 },
        { before_order_id: 0, need_after: 2, from_no: 0, to_no: 0 },
        { before_order_id: 0, need_after: 0, to_no: 0 },
        { before_order_id: 0, need_after: 0, from_no: 0, to_no: '350000,' },
        { before_order_id: 0, need_after: 0, from_no: 0, to_no: [350000] },
    ];
    for (const data of cases) {
        const r = await h.request(port, 'POST', '/order/search', { headers, data: h.body(data) });
        assert.equal(r.status, 400, JSON.stringify(data));
        assert.equal(typeof h.json(r).Message, 'string');
    }
});

test('the state poll answers one member per listed id with its current state', async () => {
    const page = await search({ before_order_id: 0, need_after: 0 });
    const pick = page.slice(0, 5);
    const list = pick.map((o) => o.order_id).join(',') + ',';
    const ask = async (orderIds) => {
        const r = await h.request(port, 'POST', '/order/truckorders/status', { headers, data: h.body({ order_ids: orderIds }) });
        return { status: r.status, value: r.status === 200 ? h.json(r) : null };
    };
    const first = await ask(list);
    assert.equal(first.status, 200);
    assert.deepEqual(first.value, Object.fromEntries(pick.map((o) => [o.order_id, o.order_status])));
    await h.control(port, 'POST', 'order', { order_id: Number(pick[1].order_id), order_status: -1 });
    const second = await ask(list);
    assert.equal(second.value[pick[1].order_id], -1);
    const again = await search({ before_order_id: Number(pick[1].order_id) + 1, need_after: 0 });
    assert.equal(again[0].order_status, -1, 'search shows the new state too');
    assert.deepEqual((await ask('999999999,')).value, { 999999999: 0 });
    assert.deepEqual((await ask('')).value, {});
    assert.equal((await ask('12a,')).status, 400);
});

test('the same seed gives the same feed; another seed a different one', async () => {
    const strip = (items) => items.map(({ create_time, order_time, ...rest }) => rest);
    const same = await h.startServer(['--seed', '7', '--orders', '300']);
    const other = await h.startServer(['--seed', '8', '--orders', '300']);
    try {
        const mine = strip(await search({ before_order_id: 100100, need_after: 0 }));
        const s = await h.login(same.port);
        const o = await h.login(other.port);
        assert.deepEqual(strip(await search({ before_order_id: 100100, need_after: 0 }, same.port, s.headers)), mine);
        assert.notDeepEqual(strip(await search({ before_order_id: 100100, need_after: 0 }, other.port, o.headers)), mine);
    } finally {
        await same.stop();
        await other.stop();
    }
});

test('the live feed adds orders with growing ids by itself', async () => {
    const live = await h.startServer(['--feed-interval-ms', '20', '--orders', '10']);
    try {
        const start = (await h.control(live.port, 'GET', 'state')).newestOrderId;
        let now = start;
        for (let i = 0; i < 200 && now === start; i++) {
            await new Promise((r) => setTimeout(r, 10));
            now = (await h.control(live.port, 'GET', 'state')).newestOrderId;
        }
        assert.ok(now > start);
    } finally {
        await live.stop();
    }
});
