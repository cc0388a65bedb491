'use strict';
// Publishing: the three order kinds with their shapes, the Vcoin question, the vehicle
// match, the truck lists and pictures, the map input tips, and the feed.

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./helpers');
const { DEFAULT_MAP_KEY } = require('../lib/services/publish');

let srv;
let port;
let headers;
before(async () => {
    srv = await h.startServer(['--seed', '3', '--orders', '40']);
    port = srv.port;
    ({ headers } = await h.login(port));
});
after(() => srv.stop());
beforeEach(async () => {
    await h.control(port, 'POST', 'publish', { official: false, vcoin: 128, match: {}, friends: null, lineTrucks: null });
});

const post = (path, data) => h.request(port, 'POST', path, { headers, data: data === undefined ? '' : h.body(data) });

function truckQuery(over = {}) {
    return {
        from_no: 120300, to_no: 270100, from_name: '新发地物流园', to_name: '白云物流园',
        from_lon: 116.4864, from_lat: 39.9215, to_lon: 113.2806, to_lat: 23.1252,
        order_type: 3, truck_type: '车型不限', truck_length: '9.6米', order_time: '2030-01-02 08:00:00',
        km: 1890.5, for_user_id: 0, vcoin_count: 0, msg: '普货10吨 用车1辆', cargo_type: 0, cargo_amount: 0,
        voice_duration: 0, broadcast_type: 1, tel: '13800138000', ...over,
    };
}

function truckOrder(over = {}) {
    const q = truckQuery({ broadcast_type: 1, ...over });
    delete q.for_user_id;
    return { ...q, for_user_id: 0, is_official: false, ...over };
}

const cargoOrder = (over = {}) => ({
    from_no: 270100, to_no: 120000, from_name: '广东广州', to_name: '北京', cargo_type: 1, cargo_amount: 12,
    broadcast_type: 1, vcoin_count: 0, msg: '普货12吨', ...over,
});

const offer = (over = {}) => ({
    from_no: 120000, to_no: 270100, offer_type: 2, cargo_type: 1, cargo_amount: 20, price: 180,
    avaliable_hours: 2, total_vcoin_count: 10, ...over,
});

async function newestOrders() {
    const r = await post('/order/search', { before_order_id: 0, need_after: 0, from_no: 0, to_no: 0 });
    assert.equal(r.status, 200, r.body);
    return h.json(r).items;
}

test('a truck order joins the feed with its route, truck, phone and publisher', async () => {
    const r = await post('/order/truckorders', truckOrder());
    assert.equal(r.status, 200, r.body);
    const id = Number(h.json(r).order_id);
    const [top] = await newestOrders();
    assert.equal(Number(top.order_id), id);
    assert.equal(top.from_no, 120300);
    assert.equal(top.from_name, '北京朝阳区');
    assert.equal(top.to_name, '广东广州');
    assert.equal(top.order_type, 1);
    assert.equal(top.truck_length, '9.6米');
    assert.equal(top.phone, '13800138000');
    assert.equal(top.user_id, h.DEMO.userId);
    assert.equal(top.order_status, 1);
    assert.equal(top.msg, '普货10吨 用车1辆');
});

test('a cargo order joins the feed as cargo with its amount', async () => {
    const r = await post('/order/cargoorders', cargoOrder({ cargo_type: 2, cargo_amount: 35 }));
    assert.equal(r.status, 200, r.body);
    const [top] = await newestOrders();
    assert.equal(Number(top.order_id), Number(h.json(r).order_id));
    assert.equal(top.order_type, 2);
    assert.equal(top.cargo_type, 2);
    assert.equal(top.cargo_amount, 35);
    assert.equal(top.from_name, '广东广州');
});

test('every missing or wrong-typed member is refused with 400 and recorded', async () => {
    const cases = [
        ['/order/truckorders', truckOrder({ from_no: '120300' }), 'from_no'],
        ['/order/truckorders', truckOrder({ km: '12' }), 'km'],
        ['/order/truckorders', truckOrder({ is_official: 0 }), 'is_official'],
        ['/order/truckorders', truckOrder({ order_time: '2030-01-02 08:00' }), 'order_time'],
        ['/order/truckorders', truckOrder({ order_type: 2 }), 'order_type'],
        ['/order/truckorders', truckOrder({ tel: '1380013800' }), 'tel'],
        ['/order/cargoorders', cargoOrder({ cargo_amount: 1001 }), 'cargo_amount'],
        ['/order/cargoorders', cargoOrder({ cargo_type: 3 }), 'cargo_type'],
        ['/order/cargoorders', cargoOrder({ msg: undefined }), 'msg'],
        ['/specialoffer', offer({ available_hours: 2, avaliable_hours: undefined }), 'avaliable_hours'],
        ['/specialoffer', offer({ offer_type: 3 }), 'truck_type'],
        ['/specialoffer', offer({ price: 9 }), 'price'],
        ['/specialoffer', offer({ to_no: 120000 }), 'to_no'],
    ];
    for (const [path, data, field] of cases) {
        const body = JSON.parse(JSON.stringify(data));
        const r = await post(path, body);
        assert.equal(r.status, 400, `${path} ${field}`);
        assert.equal(h.json(r).field, field, `${path} ${field}`);
    }
    const state = await h.control(port, 'GET', 'publish');
    assert.ok(state.refused.length >= cases.length);
    const recorded = await h.control(port, 'GET', 'requests?path=/order/cargoorders');
    assert.ok(recorded.some((rec) => rec.status === 400 && rec.data.cargo_amount === 1001));
});

test('a cargo order without a unit is taken as it comes', async () => {
    const data = cargoOrder();
    delete data.cargo_type;
    const r = await post('/order/cargoorders', data);
    assert.equal(r.status, 200, r.body);
});

test('official trucks need a line of the user and one of its drivers', async () => {
    const order = truckOrder({ broadcast_type: 5, is_official: true, line_id: 17, is_leave: 0, for_user_id: 51701 });
    let r = await post('/order/truckorders', order);
    assert.equal(r.status, 400, 'a user without lines');
    await h.control(port, 'POST', 'publish', { official: true });
    r = await post('/order/truckorders', order);
    assert.equal(r.status, 200, r.body);
    r = await post('/order/truckorders', { ...order, for_user_id: 30001 });
    assert.equal(r.status, 400, 'a driver of no line');
});

test('the Vcoin question, then the accepted re-send', async () => {
    await h.control(port, 'POST', 'publish', { vcoin: 5 });
    let r = await post('/specialoffer', offer({ total_vcoin_count: 30 }));
    assert.equal(r.status, 200);
    let reply = h.json(r);
    assert.equal(reply.publish_status, 2);
    assert.equal(reply.need_vcoin_count, 25);
    assert.match(reply.display_msg, /25/);
    r = await post('/specialoffer', offer({ total_vcoin_count: 30, need_vcoin_count: 25 }));
    reply = h.json(r);
    assert.equal(reply.publish_status, 1);
    assert.equal(reply.display_msg, '特价求货信息发布成功');
    const state = await h.control(port, 'GET', 'publish');
    assert.equal(state.offers[state.offers.length - 1].total_vcoin_count, 30);
    // a whole truck within the balance is published at once
    await h.control(port, 'POST', 'publish', { vcoin: 128 });
    r = await post('/specialoffer', offer({ offer_type: 3, cargo_type: undefined, cargo_amount: undefined,
        truck_type: '厢车', truck_length: '6.8米', order_type: 0 }));
    assert.equal(h.json(r).publish_status, 1);
});

test('the match counts familiar and outside trucks, and official ones on a signed line', async () => {
    let r = await post('/order/truckorders/match', truckQuery());
    assert.equal(r.status, 200, r.body);
    let m = h.json(r);
    assert.equal(m.official_line_id, 0);
    assert.equal(m.match_friends_count, 5);
    assert.ok(m.match_users_count > 0);
    assert.equal(Object.keys(m).length, 16);
    await h.control(port, 'POST', 'publish', { official: true });
    m = h.json(await post('/order/truckorders/match', truckQuery()));
    assert.equal(m.official_line_id, 17);
    assert.equal(m.official_truck_count, 5);
    assert.equal(m.official_usable_truck_count, 4);
    assert.equal(m.is_leave, false);
    m = h.json(await post('/order/truckorders/match', truckQuery({ truck_type: '厢车' })));
    assert.equal(m.match_friends_count, 2);
    r = await post('/order/truckorders/match', truckQuery({ is_official: false }));
    assert.equal(r.status, 400, 'the match has no is_official');
    await h.control(port, 'POST', 'publish', { match: { official_truck_count: 3, official_usable_truck_count: 0 } });
    m = h.json(await post('/order/truckorders/match', truckQuery()));
    assert.equal(m.official_usable_truck_count, 0);
});

test('the official trucks of a line with their positions and pictures', async () => {
    let r = await post('/official/lineInfo/17/false?fromLat=39.900002&fromLon=116.400002');
    assert.equal(r.status, 400, 'not signed');
    await h.control(port, 'POST', 'publish', { official: true });
    r = await post('/official/lineInfo/17/false?fromLat=39.900002&fromLon=116.400002');
    assert.equal(r.status, 200, r.body);
    const { items } = h.json(r);
    assert.equal(items.length, 5);
    for (const t of items) {
        assert.equal(typeof t.poi.address, 'string');
        assert.ok(t.to_load_distance >= 0);
        assert.match(t.about_arrive_time, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.000$/);
    }
    const pictures = await Promise.all(items.map((t) => h.request(port, 'GET', new URL(t.work_img).pathname)));
    assert.deepEqual(pictures.map((p) => p.status), [200, 200, 200, 200, 404]);
    assert.equal(pictures[0].bytes.subarray(1, 4).toString('latin1'), 'PNG');
    r = await post('/official/lineInfo/17/false?fromLat=39.9&fromLon=116.4');
    assert.equal(r.status, 400, 'six decimals');
    const state = await h.control(port, 'GET', 'publish');
    assert.deepEqual(state.lineRequests.pop(), { line_id: 17, leave: 'false', fromLat: 39.900002, fromLon: 116.400002 });
    await h.control(port, 'POST', 'publish', { lineTrucks: 0 });
    r = await post('/official/lineInfo/17/true?fromLat=39.900002&fromLon=116.400002');
    assert.deepEqual(h.json(r).items, []);
});

test('the familiar trucks that fit, with pictures', async () => {
    let r = await post('/order/truckorders/friend', truckQuery({ is_official: false, broadcast_type: 2 }));
    assert.equal(r.status, 200, r.body);
    const { items } = h.json(r);
    assert.equal(items.length, 5);
    assert.equal(items[0].id, 30001);
    const p = await h.request(port, 'GET', new URL(items[2].head_pic).pathname);
    assert.equal(p.status, 404);
    r = await post('/order/truckorders/friend', truckQuery({ broadcast_type: 2 }));
    assert.equal(r.status, 400, 'is_official is required here');
    await h.control(port, 'POST', 'publish', { friends: 0 });
    r = await post('/order/truckorders/friend', truckQuery({ is_official: false, broadcast_type: 2 }));
    assert.deepEqual(h.json(r).items, []);
});

test('input tips: places of the city, a position each, [] for what is not known', async () => {
    const q = (city, keywords, key = DEFAULT_MAP_KEY) =>
        h.request(port, 'GET', `/v3/assistant/inputtips?key=${key}&city=${encodeURIComponent(city)}` +
            `&keywords=${encodeURIComponent(keywords)}`);
    let r = await q('杭州', '物流');
    assert.equal(r.status, 200);
    let reply = h.json(r);
    assert.equal(reply.status, '1');
    const withPosition = reply.tips.filter((t) => typeof t.location === 'string');
    assert.ok(withPosition.length >= 1);
    assert.equal(withPosition[0].name, '杭州物流园');
    assert.match(withPosition[0].district, /^浙江省杭州市/);
    assert.match(withPosition[0].location, /^\d+\.\d{6},\d+\.\d{6}$/);
    assert.ok(reply.tips.some((t) => Array.isArray(t.location)), 'a tip without a position');
    reply = h.json(await q('北京', '朝阳'));
    assert.match(reply.tips[0].district, /^北京市.+区$/);
    assert.equal(reply.tips[0].name, '朝阳物流园');
    assert.ok(reply.tips.some((t) => Array.isArray(t.adcode)), 'an adcode given as []');
    reply = h.json(await q('杭州', '物流', '0'.repeat(32)));
    assert.equal(reply.status, '0');
    reply = h.json(await q('无此城', '物流'));
    assert.deepEqual(reply.tips, []);
});
