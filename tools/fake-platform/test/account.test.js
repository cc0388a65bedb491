'use strict';
// The account area: ID-card check, daily red packet, business scope, profile changes and
// the web pages behind the one-time pass.

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./helpers');

let srv;
let port;
let login;
before(async () => {
    srv = await h.startServer();
    port = srv.port;
    login = await h.login(port);
});
after(() => srv.stop());
beforeEach(async () => {
    await h.control(port, 'POST', 'profile', { vcoin_count: 128 });
    await h.control(port, 'POST', 'redbag', { reset: true, name: 'Vcoin', vcoin_count: 88 });
    await h.control(port, 'POST', 'reset', {});
});

const verify = (data, headers = login.headers) =>
    h.request(port, 'POST', '/tool/idcardverify', { headers, data: h.body(data) });
const person = (user_name, id_card_no) => ({ user_name, id_card_no, contact: '', user_id: 0 });

test('the ID check: known pairs pass, others do not, each check costs 40 Vcoin until the balance runs out', async () => {
    await h.control(port, 'POST', 'profile', { vcoin_count: 170 });
    const cases = [
        [person('张三丰', '110101199003074518'), 1],
        [person('李秀英', '44030619851212003x'), 1],
        [person('赵敏', '110101800101123'), 1],
        [person('张三丰', '110101199003074519'), 2],
    ];
    for (const [data, code] of cases) {
        const r = await verify(data);
        assert.equal(r.status, 200, r.body);
        assert.equal(h.json(r).ErrorCode, code, data.user_name);
        assert.equal(typeof h.json(r).Message, 'string');
    }
    // 170 - 4 × 40 = 10 left: the fifth is refused for the balance.
    const r = await verify(person('张三丰', '110101199003074518'));
    assert.equal(h.json(r).ErrorCode, 3);
    assert.match(h.json(r).Message, /Vcoin余额不足/);
    const account = await h.control(port, 'GET', 'account');
    assert.equal(account.vcoin_count, 10);
    const profile = h.json(await h.request(port, 'GET', '/profile', { headers: login.headers }));
    assert.equal(profile.vcoin_count, 10);
});

test('the ID check refuses a malformed number for free and a request of the wrong shape with 400', async () => {
    const bad = await verify(person('张三丰', '1101011990'));
    assert.equal(h.json(bad).ErrorCode, 4);
    assert.equal((await h.control(port, 'GET', 'account')).vcoin_count, 128);
    for (const data of [{ user_name: 'a', id_card_no: 'b', contact: '' }, { ...person('a', 'b'), user_id: '0' },
        { ...person('a', 'b'), contact: 5 }, '"text"']) {
        const r = await verify(data);
        assert.equal(r.status, 400, JSON.stringify(data));
        assert.equal(h.json(r).Message, '请求参数错误');
    }
    const recorded = await h.control(port, 'GET', 'requests?path=/tool/idcardverify');
    assert.equal(recorded.length, 5);
    assert.deepEqual(recorded[0].data, person('张三丰', '1101011990'));
    const anonymous = await h.request(port, 'POST', '/tool/idcardverify', { data: h.body(person('a', 'b')) });
    assert.equal(anonymous.status, 401);
});

test('the daily red packet comes once a day per account until reset, and is credited', async () => {
    const get = async () => h.json(await h.request(port, 'GET', '/act/dailyredbag', { headers: login.headers }));
    await h.control(port, 'POST', 'redbag', { reset: true, vcoin_count: 0 });
    assert.deepEqual(await get(), { name: '', vcoin_count: 0 }, 'none until one is named');
    await h.control(port, 'POST', 'redbag', { reset: true, vcoin_count: 88 });
    assert.deepEqual(await get(), { name: 'Vcoin', vcoin_count: 88 });
    assert.deepEqual(await get(), { name: '', vcoin_count: 0 });
    assert.equal((await h.control(port, 'GET', 'account')).vcoin_count, 128 + 88);
    await h.control(port, 'POST', 'redbag', { reset: true, name: '金币', vcoin_count: 5 });
    assert.deepEqual(await get(), { name: '金币', vcoin_count: 5 });
    // another account has its own packet
    const other = await h.request(port, 'POST', '/auth/session', {
        data: h.body({ app_id: 2, app_version: '1.41', login_type: 1, phone: '13900000001', verify: 1234, verify_type: 0 }),
    });
    const headers = { Authorization: h.authHeader(h.json(other)) };
    assert.equal(h.json(await h.request(port, 'GET', '/act/dailyredbag', { headers })).vcoin_count, 5);
});

test('the business scope and profile members a test replaces', async () => {
    const scope = h.json(await h.request(port, 'GET', '/profile/bizscope', { headers: login.headers }));
    assert.equal(scope.biz_scope, '#120000-270100#120000-370000#350000-230100#');
    await h.control(port, 'POST', 'profile', { user_type: 1, biz_scope: '#120000#270100#', certimg1: '' });
    const profile = h.json(await h.request(port, 'GET', '/profile', { headers: login.headers }));
    assert.equal(profile.user_type, 1);
    assert.equal(profile.biz_scope, '#120000#270100#');
    assert.equal(profile.certimg1, '');
    assert.match(profile.certimg2, /\/cert\/10001_2\.png$/);
    const refused = await h.request(port, 'POST', '/__control/profile', { data: JSON.stringify({ user_type: 'x' }) });
    assert.equal(refused.status, 400);
    await h.control(port, 'POST', 'profile', { user_type: 2, biz_scope: '#120000-270100#120000-370000#350000-230100#',
        certimg1: 'http://127.0.0.1:' + port + '/cert/10001_1.png' });
});

test('module pages need the code of a live session and its one-time pass', async () => {
    const otp = h.json(await h.request(port, 'POST', '/auth/otp', {
        headers: login.headers, data: h.body({ user_id: login.session.user_id, token: login.session.token }),
    })).otp;
    const code = encodeURIComponent(h.encrypt(JSON.stringify({ token: login.session.token, otp })));
    for (const [path, title] of [['/truckweb/truckmap', 'Vantrel车场'], ['/truckweb/mytrucks', '我的熟车'],
        ['/MyOrder/Open', '我的订单']]) {
        const r = await h.request(port, 'GET', `${path}?code=${code}`);
        assert.equal(r.status, 200);
        assert.match(r.headers['content-type'], /^text\/html/);
        assert.match(r.body, new RegExp(`<title>${title}</title>`));
        assert.match(r.body, /王建国，您好。/);
        assert.match(r.body, /href="\/web\/popup.htm" target="_blank"/);
        assert.match(r.body, /href="vtapp:logout"/);
        assert.match(r.body, /href="http:\/\/127.0.0.1:1\/fail.htm\?from=&lt;b&gt;&amp;note=&quot;x&quot;"/);
    }
    assert.match((await h.request(port, 'GET', `/truckweb/mytrucks?code=${code}`)).body, /href="vtapp:template"/);
    const wrongOtp = encodeURIComponent(h.encrypt(JSON.stringify({ token: login.session.token, otp: 'x' })));
    for (const q of ['', '?code=', `?code=${wrongOtp}`, '?code=garbage']) {
        const r = await h.request(port, 'GET', `/truckweb/truckmap${q}`);
        assert.match(r.body, /<title>登录已失效<\/title>/, q);
        assert.match(r.body, /href="vtapp:logout"/);
    }
    assert.match((await h.request(port, 'GET', '/web/popup.htm')).body, /<title>物流Vantrel 弹出页<\/title>/);
    assert.match((await h.request(port, 'GET', '/')).body, /<title>摩维尔<\/title>/);
    assert.match((await h.request(port, 'GET', '/ad/2.htm')).body, /货运险限时优惠/);
});
