'use strict';
// The line directory and the insurance endpoints of lib/services/.

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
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
    await h.control(port, 'POST', 'lines', {});
    await h.control(port, 'POST', 'insurance', {});
});

const LINE_KEYS = ['id', 'name', 'phone', 'user_type', 'org_name', 'order_count', 'bid_count', 'praise_count',
    'biz_scope', 'biz_scope_names', 'org_address', 'biz_display_names', 'tag', 'vip_level'];
const POLICY_KEYS = ['serial_no', 'task_id', 'insurance_cargo_type', 'insurance_cargo_type_des', 'insurance_type',
    'insurance_type_des', 'from_city_code', 'to_city_code', 'rate', 'rate_des', 'premium', 'amount', 'car_no',
    'cargo_amount', 'invoice_no', 'status', 'poliy_no', 'createtime', 'user_id', 'from_no', 'to_no', 'from_name',
    'to_name'];

async function post(path, data) {
    const r = await h.request(port, 'POST', path, { headers, data: h.body(data) });
    return { status: r.status, reply: r.body ? JSON.parse(r.body) : null };
}

async function get(path, data) {
    const q = data === undefined ? '' : '?param=' + encodeURIComponent(h.encrypt(JSON.stringify(data)));
    const r = await h.request(port, 'GET', path + q, { headers });
    return { status: r.status, body: r.body, reply: r.status === 200 && /^[[{]/.test(r.body) ? JSON.parse(r.body) : null };
}

const searchBody = (page, pagesize, data) => ({ page, pagesize, Data: { from_no: 120000, to_no: 120000, ...data } });

test('line search pages through the matching lines with every key of a line', async () => {
    const first = await post('/social/firms/search', searchBody(1, 6));
    assert.equal(first.status, 200);
    assert.ok(first.reply.total > 6, `enough lines to page: ${first.reply.total}`);
    assert.equal(first.reply.items.length, 6);
    assert.deepEqual(Object.keys(first.reply.items[0]), LINE_KEYS);
    const pages = Math.ceil(first.reply.total / 6);
    const last = await post('/social/firms/search', searchBody(pages, 6));
    assert.equal(last.reply.items.length, first.reply.total - (pages - 1) * 6);
    const beyond = await post('/social/firms/search', searchBody(pages + 1, 6));
    assert.deepEqual(beyond.reply.items, []);
    assert.equal(beyond.reply.total, first.reply.total);
});

test('line search filters by route and by a text in the firm, the manager or the phone', async () => {
    const all = (await post('/social/firms/search', searchBody(1, 1000, { to_no: 0 }))).reply;
    const shanghai = (await post('/social/firms/search', searchBody(1, 1000, { to_no: 370000 }))).reply;
    assert.ok(shanghai.total > 0 && shanghai.total < all.total);
    assert.ok(shanghai.items.every((l) => l.biz_scope.includes('120000-370000')));
    const nowhere = (await post('/social/firms/search', searchBody(1, 10, { from_no: 400000, to_no: 400000 }))).reply;
    assert.deepEqual(nowhere, { page_size: 10, items: [], total: 0 });
    const one = all.items[3];
    for (const text of [one.org_name, one.name, one.phone.slice(2, 9)]) {
        const found = (await post('/social/firms/search', searchBody(1, 1000, { to_no: 0, firm_name: text }))).reply;
        assert.ok(found.items.some((l) => l.id === one.id), text);
    }
});

test('line search refuses a request of the wrong shape', async () => {
    for (const bad of [{ page: 1, pagesize: 6 }, searchBody('1', 6), searchBody(1, 0), searchBody(1, 6, { to_no: '0' }),
        searchBody(1, 6, { firm_name: 5 })]) {
        assert.equal((await post('/social/firms/search', bad)).status, 400, JSON.stringify(bad));
    }
});

test('the control call sets a directory of a given size on one route', async () => {
    const r = await h.control(port, 'POST', 'lines', { count: 13, from_no: 120000, to_no: 370000 });
    assert.equal(r.total, 13);
    const page = (await post('/social/firms/search', searchBody(3, 6, { to_no: 370000 }))).reply;
    assert.equal(page.total, 13);
    assert.equal(page.items.length, 1);
});

test('rates differ by cargo class, type and route; a missing area is no success', async () => {
    const quote = async (c, t, f, to) => (await get('/insurance/rate/', { insurance_cargo_type: c, insurance_type: t, from_no: f, to_no: to })).reply;
    const base = await quote(1, 1, 120000, 370000);
    assert.equal(base.IsSuccess, true);
    assert.equal(base.data, 0.0003);
    assert.equal((await quote(2, 1, 120000, 370000)).data, 0.00045);
    assert.equal((await quote(1, 3, 120000, 370000)).data, 0.0008);
    assert.equal((await quote(1, 1, 120000, 300100)).data, 0.00036, 'Sichuan +20%');
    assert.equal((await quote(1, 1, 290100, 120000)).data, 0.00045, 'Hainan +50%');
    assert.equal((await quote(1, 1, 0, 120000)).IsSuccess, false);
    assert.equal((await get('/insurance/rate/', { insurance_cargo_type: 3, insurance_type: 1, from_no: 1, to_no: 1 })).status, 400);
});

const policyBody = (over = {}) => ({ task_id: 0, insurance_cargo_type: 1, insurance_type: 2, from_no: 120000, to_no: 370000,
    amount: 100000, premium: 50, car_no: '京A12345', cargo_amount: '20箱', invoice_no: 'YD1', ...over });

test('a policy is created, paid from the wallet once, and the wallet runs out', async () => {
    await h.control(port, 'POST', 'insurance', { balance: 120, policies: 0 });
    const made = await post('/insurance/', policyBody());
    assert.equal(made.status, 200);
    assert.match(made.reply.serial_no, /^\d+$/);
    assert.equal(made.reply.remaining_amount, '120');
    const serial = Number(made.reply.serial_no);
    assert.deepEqual((await post('/insurance/pay', { serial_no: serial, premium: 50 })).reply, { IsSuccess: true, Message: '支付成功' });
    assert.equal((await post('/insurance/pay', { serial_no: serial, premium: 50 })).reply.IsSuccess, false, 'paid once');
    assert.equal((await get('/insurance/remaining')).body, '70');
    const second = Number((await post('/insurance/', policyBody({ premium: 80 }))).reply.serial_no);
    const refused = (await post('/insurance/pay', { serial_no: second, premium: 80 })).reply;
    assert.equal(refused.IsSuccess, false);
    assert.equal((await get('/insurance/remaining')).body, '70');
    const state = await h.control(port, 'GET', 'insurance');
    assert.deepEqual(state.payments, [{ serial_no: serial, premium: 50 }]);
});

test('a payment whose reply is dropped is made all the same, and the detail shows it paid', async () => {
    await h.control(port, 'POST', 'insurance', { balance: 120, policies: 0 });
    const serial = Number((await post('/insurance/', policyBody())).reply.serial_no);
    assert.equal((await get('/insurance/detail', { CommonInt: serial })).reply.poliy_no, '', 'not paid yet');
    await h.control(port, 'POST', 'fault', { kind: 'drop', path: '/insurance/pay' });
    await assert.rejects(post('/insurance/pay', { serial_no: serial, premium: 50 }),
        (e) => ['ECONNRESET', 'EPIPE'].includes(e.code) || /socket hang up/.test(e.message));
    const rec = (await h.control(port, 'GET', 'requests?path=/insurance/pay')).pop();
    assert.equal(rec.fault, 'drop');
    assert.equal(rec.status, null, 'no reply was sent');
    const state = await h.control(port, 'GET', 'insurance');
    assert.deepEqual(state.payments, [{ serial_no: serial, premium: 50 }]);
    assert.equal(state.balance, 70);
    assert.equal((await get('/insurance/detail', { CommonInt: serial })).reply.poliy_no, `PHC${serial}`);
});

test('policy creation and payment check the request shape and the amount', async () => {
    for (const bad of [policyBody({ amount: '1' }), policyBody({ car_no: 1 }), policyBody({ insurance_type: 4 }),
        { ...policyBody(), invoice_no: undefined }]) {
        assert.equal((await post('/insurance/', bad)).status, 400, JSON.stringify(bad));
    }
    assert.equal((await post('/insurance/', policyBody({ amount: 5000001 }))).status, 400);
    assert.equal((await post('/insurance/pay', { serial_no: '1', premium: 1 })).status, 400);
});

test('the policy list pages through every policy and the detail returns one', async () => {
    const page1 = (await get('/insurance/', { CommonInt: 1 })).reply;
    assert.equal(page1.total, 45);
    assert.equal(page1.items.length, 20);
    assert.deepEqual(Object.keys(page1.items[0]), POLICY_KEYS);
    assert.equal((await get('/insurance/', { CommonInt: 3 })).reply.items.length, 5);
    const one = page1.items[4];
    assert.deepEqual((await get('/insurance/detail', { CommonInt: one.serial_no })).reply, one);
    assert.equal((await get('/insurance/detail', { CommonInt: 1 })).status, 400);
    assert.equal((await get('/insurance/', { CommonInt: 0 })).status, 400);
    await h.control(port, 'POST', 'insurance', { policies: 30, emptyPagesFrom: 2, total: 45 });
    assert.deepEqual((await get('/insurance/', { CommonInt: 2 })).reply, { items: [], total: 45 });
});

test('the first demo policy carries the sample time and figures', async () => {
    const first = (await get('/insurance/', { CommonInt: 1 })).reply.items[0];
    assert.equal(first.createtime, '2016-05-12 10:23:45');
    assert.equal(first.insurance_type_des, '基本险');
    assert.equal(first.from_name, '北京');
    assert.equal(first.to_name, '上海');
});
