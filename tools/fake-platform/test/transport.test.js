'use strict';
// Start-up, the request cipher, authorization, gzip and the account requests.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const h = require('./helpers');

let srv;
let port;
before(async () => {
    srv = await h.startServer();
    port = srv.port;
});
after(async () => {
    assert.equal(await srv.stop(), 0);
    assert.equal(srv.stdoutText(), `${port}\n`, 'stdout holds the port line and nothing else');
});

const SMS_LOGIN = { app_id: 2, app_version: '1.41', login_type: 1, phone: h.DEMO.phone, verify: h.DEMO.code, verify_type: 0 };

test('prints the port alone as its first line', () => {
    assert.match(srv.firstLine, /^\d+$/);
    assert.ok(port > 0);
});

test('request data that cannot be decrypted is refused with 400', async () => {
    const plainBlock = (text) => {
        const c = crypto.createCipheriv('aes-128-ecb', Buffer.from(h.KEY), null);
        c.setAutoPadding(false);
        return Buffer.concat([c.update(text), c.final()]).toString('base64');
    };
    const cases = [
        ['not base64', '"%%%%"'],
        ['not whole blocks', '"' + Buffer.alloc(20, 7).toString('base64') + '"'],
        ['bad padding', '"' + plainBlock(Buffer.from('{"a":1}AAAAAAAA\x00')) + '"'],
        ['not JSON inside', h.body('this is not json')],
        ['other key', '"' + h.encrypt(JSON.stringify(SMS_LOGIN), 'another-key-1234') + '"'],
        ['bare cipher text without quotes', h.encrypt(JSON.stringify(SMS_LOGIN))],
        ['empty body', ''],
    ];
    for (const [name, data] of cases) {
        const r = await h.request(port, 'POST', '/auth/session', { data });
        assert.equal(r.status, 400, name);
        assert.deepEqual(h.json(r), { Message: '请求数据无法解密' }, name);
    }
    const recs = await h.control(port, 'GET', 'requests?path=/auth/session');
    const withData = recs.slice(-cases.length).filter((rec) => rec.body !== '');
    assert.equal(withData.length, cases.length - 1);
    assert.ok(withData.every((rec) => rec.decryptOk === false && rec.data === null && rec.status === 400));
});

test('a bad GET param is refused; a good one is decrypted and recorded', async () => {
    const { headers } = await h.login(port);
    const bad = await h.request(port, 'GET', '/profile?param=abc%2B', { headers });
    assert.equal(bad.status, 400);
    assert.equal(h.json(bad).Message, '请求数据无法解密');
    const { seq } = (await h.control(port, 'GET', 'requests')).pop();
    const value = { CommonStr: '北京 a+b/c=' };
    const param = encodeURIComponent(h.encrypt(JSON.stringify(value))).replace(/%20/g, '+');
    const good = await h.request(port, 'GET', '/profile?param=' + param, { headers });
    assert.equal(good.status, 200);
    const [rec] = await h.control(port, 'GET', `requests?since=${seq}`);
    assert.equal(rec.decryptOk, true);
    assert.equal(rec.payload, 'param');
    assert.deepEqual(rec.data, value);
});

test('SMS-code and password logins give a session with a fresh token', async () => {
    const sms = await h.request(port, 'POST', '/auth/session', { data: h.body(SMS_LOGIN) });
    const pwd = await h.request(port, 'POST', '/auth/session', {
        data: h.body({ ...SMS_LOGIN, verify_type: 1, verify: h.DEMO.password }),
    });
    assert.equal(sms.status, 200);
    assert.equal(pwd.status, 200);
    const a = h.json(sms);
    const b = h.json(pwd);
    assert.deepEqual(Object.keys(a), ['session_id', 'token', 'user_id', 'phone', 'user_name', 'user_status',
        'user_type', 'org_name', 'login_ip', 'login_time', 'is_logout', 'logout_time', 'logout_ip', 'login_type',
        'IsLoginPass', 'is_official_user', 'otp']);
    assert.equal(a.user_id, h.DEMO.userId);
    assert.equal(a.phone, h.DEMO.phone);
    assert.equal(a.IsLoginPass, true);
    assert.equal(typeof a.is_logout, 'boolean');
    assert.match(a.login_time, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
    assert.notEqual(a.token, b.token);
    assert.ok(a.token.length >= 16);
});

test('bad logins are refused with a message', async () => {
    const cases = [
        ['wrong code', { ...SMS_LOGIN, verify: 9999 }, '验证码错误'],
        ['wrong password', { ...SMS_LOGIN, verify_type: 1, verify: 'nope1234' }, '密码错误'],
        ['short phone', { ...SMS_LOGIN, phone: '1380013800' }, '手机号码格式不正确'],
        ['code as text', { ...SMS_LOGIN, verify: '1234' }, '请求参数错误'],
        ['missing app_id', { ...SMS_LOGIN, app_id: undefined }, '请求参数错误'],
    ];
    for (const [name, data, message] of cases) {
        const r = await h.request(port, 'POST', '/auth/session', { data: h.body(data) });
        assert.equal(r.status, 400, name);
        assert.equal(h.json(r).Message, message, name);
    }
});

test('a new phone logs in by SMS without a password and can set one', async () => {
    const phone = '13912345678';
    const first = h.json(await h.request(port, 'POST', '/auth/session', { data: h.body({ ...SMS_LOGIN, phone }) }));
    assert.equal(first.IsLoginPass, false);
    const noPass = await h.request(port, 'POST', '/auth/session', {
        data: h.body({ ...SMS_LOGIN, phone, verify_type: 1, verify: 'abc123' }),
    });
    assert.equal(noPass.status, 400);
    const headers = { Authorization: h.authHeader(first) };
    const weak = await h.request(port, 'PUT', '/profile/userpass', { headers, data: h.body({ CommonStr: 'a-b' }) });
    assert.equal(weak.status, 400);
    const set = await h.request(port, 'PUT', '/profile/userpass', { headers, data: h.body({ CommonStr: 'abc123' }) });
    assert.equal(set.status, 200);
    const again = await h.request(port, 'POST', '/auth/session', {
        data: h.body({ ...SMS_LOGIN, phone, verify_type: 1, verify: 'abc123' }),
    });
    assert.equal(again.status, 200);
    assert.equal(h.json(again).IsLoginPass, true);
});

test('the SMS-code request takes a phone number', async () => {
    const good = await h.request(port, 'POST', '/auth/verify', { data: h.body({ CommonStr: h.DEMO.phone }) });
    assert.equal(good.status, 200);
    assert.equal(typeof h.json(good), 'object');
    const bad = await h.request(port, 'POST', '/auth/verify', { data: h.body({ CommonStr: '23800138000' }) });
    assert.equal(bad.status, 400);
    assert.equal(typeof h.json(bad).Message, 'string');
});

test('requests after login need a valid authorization: 401 with an empty body otherwise', async () => {
    const { session } = await h.login(port);
    const search = h.body({ before_order_id: 0, need_after: 0, from_no: 0, to_no: 0 });
    const b64 = (t) => Buffer.from(t).toString('base64');
    const cases = [
        ['none', {}],
        ['unknown token', { Authorization: 'Basic ' + b64(`${session.user_id}:deadbeef`) }],
        ['other user id', { Authorization: 'Basic ' + b64(`10099:${session.token}`) }],
        ['not basic', { Authorization: 'Bearer ' + session.token }],
        ['garbage', { Authorization: 'Basic ***' }],
    ];
    for (const [name, headers] of cases) {
        for (const [method, p, data] of [['POST', '/order/search', search], ['GET', '/profile'], ['GET', '/sys/views']]) {
            const r = await h.request(port, method, p, { headers, data });
            assert.equal(r.status, 401, `${name} ${p}`);
            assert.equal(r.raw.length, 0);
            assert.equal(r.headers['content-length'], '0');
        }
    }
    const good = await h.request(port, 'POST', '/order/search', { headers: { Authorization: h.authHeader(session) }, data: search });
    assert.equal(good.status, 200);
    await h.control(port, 'POST', 'expire');
    const expired = await h.request(port, 'POST', '/order/search', { headers: { Authorization: h.authHeader(session) }, data: search });
    assert.equal(expired.status, 401);
});

test('replies are gzip when the request asks for it, plain otherwise, always with Content-Length', async () => {
    const { headers } = await h.login(port);
    const zipped = await h.request(port, 'GET', '/profile', { headers });
    assert.equal(zipped.headers['content-encoding'], 'gzip');
    assert.equal(Number(zipped.headers['content-length']), zipped.raw.length);
    assert.equal(zipped.raw[0], 0x1f);
    const plain = await h.request(port, 'GET', '/profile', { headers: { Authorization: headers.Authorization } });
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.equal(Number(plain.headers['content-length']), plain.raw.length);
    assert.equal(plain.headers['content-type'], 'application/json; charset=utf-8');
    assert.deepEqual(h.json(zipped), h.json(plain));
});

test('profile has the 37 fields of the signed-in user', async () => {
    const { headers } = await h.login(port);
    const p = h.json(await h.request(port, 'GET', '/profile', { headers }));
    assert.equal(Object.keys(p).length, 37);
    assert.equal(p.user_id, h.DEMO.userId);
    for (const k of ['is_bind', 'biz_scope_incity', 'biz_scope_bulkcargo', 'is_official']) {
        assert.equal(typeof p[k], 'boolean', k);
    }
    for (const k of ['truck_load', 'vcoin_count', 'id_card_status', 'praise_count', 'vip_level', 'user_type']) {
        assert.ok(Number.isInteger(p[k]), k);
    }
    assert.match(p.biz_scope, /^#(\d{6}-\d{6}#)+$/);
    const pic = await h.request(port, 'GET', new URL(p.certimg1).pathname);
    assert.equal(pic.status, 200);
    assert.equal(pic.headers['content-type'], 'application/octet-stream');
});

test('advertisements, one-time pass and hardware report', async () => {
    const { session, headers } = await h.login(port);
    const ads = h.json(await h.request(port, 'GET', '/sys/views', { headers }));
    assert.equal(ads.count, ads.items.length);
    assert.ok(ads.items.length >= 1);
    assert.deepEqual(Object.keys(ads.items[0]), ['view_id', 'view_type', 'view_title', 'view_url', 'content_type',
        'content_link', 'container', 'view_index', 'vip_level']);
    const page = await h.request(port, 'GET', new URL(ads.items[0].content_link).pathname);
    assert.equal(page.status, 200);

    const otp = await h.request(port, 'POST', '/auth/otp', { headers, data: h.body({ token: session.token, user_id: session.user_id }) });
    assert.equal(otp.status, 200);
    assert.equal(typeof h.json(otp).otp, 'string');
    const wrong = await h.request(port, 'POST', '/auth/otp', { headers, data: h.body({ token: 'x', user_id: session.user_id }) });
    assert.equal(wrong.status, 400);

    const hw = {
        os_name: 'Microsoft Windows 7 旗舰版', os_version: '6.1.7601', comp_os_version: '', screen_width: 1920,
        screen_height: 1080, display_size: 15.5, cpu_name: 'Intel(R) Core(TM) i5', cpu_num: 4, cpu_clock_speed: 3200,
        cpu_processor_id: 'BFEBFBFF000306A9', cpu_serial_number: '', memory_capacity: 8192,
        disk_serial_number: 'S1234', network_mac: '00:11:22:33:44:55',
    };
    const ok = await h.request(port, 'POST', '/auth/hardwareinfo', { headers, data: h.body(hw) });
    assert.equal(ok.status, 200);
    const both = await h.request(port, 'POST', '/auth/hardwareinfo', { headers, data: h.body({ ...hw, disk_signature: 'x' }) });
    assert.equal(both.status, 400, 'exactly one of the two disk members');
    const rec = (await h.control(port, 'GET', 'requests?path=/auth/hardwareinfo'))[0];
    assert.deepEqual(rec.data, hw);
    assert.equal(rec.status, 200);
});

test('unknown paths give 404, wrong methods 405, both with empty bodies', async () => {
    const { headers } = await h.login(port);
    const missing = await h.request(port, 'GET', '/no/such/path', { headers });
    assert.equal(missing.status, 404);
    assert.equal(missing.raw.length, 0);
    const method = await h.request(port, 'POST', '/profile', { headers, data: h.body({}) });
    assert.equal(method.status, 405);
});

test('recording keeps method, path, query, lower-case headers, raw body and the answer', async () => {
    const { seq } = (await h.control(port, 'GET', 'requests')).pop();
    const data = h.body({ CommonStr: h.DEMO.phone });
    await h.request(port, 'POST', '/auth/verify?x=1', { data, headers: { 'X-Probe': 'yes' } });
    await h.request(port, 'GET', '/__control/state');
    const recs = await h.control(port, 'GET', `requests?since=${seq}`);
    assert.equal(recs.length, 1, 'control requests are not recorded');
    const [r] = recs;
    assert.equal(r.seq, seq + 1);
    assert.equal(r.method, 'POST');
    assert.equal(r.path, '/auth/verify');
    assert.deepEqual(r.query, { x: '1' });
    assert.equal(r.headers['x-probe'], 'yes');
    assert.equal(r.body, data);
    assert.deepEqual(r.data, { CommonStr: h.DEMO.phone });
    assert.equal(r.decryptOk, true);
    assert.equal(r.status, 200);
    await h.control(port, 'POST', 'reset');
    assert.deepEqual(await h.control(port, 'GET', 'requests'), []);
});

test('lines=1 gives the same records, one a line, as the shell scripts read them', async () => {
    await h.control(port, 'POST', 'reset');
    await h.request(port, 'GET', '/pc/first?x=' + encodeURIComponent('中文'));
    await h.request(port, 'POST', '/auth/verify', { data: h.body({ CommonStr: '中文 "quoted"\nline' }) });
    const lines = async (query) => {
        const r = await h.request(port, 'GET', '/__control/requests?lines=1' + query);
        assert.equal(r.status, 200);
        assert.ok(r.body === '' || r.body.endsWith('\n'), r.body);
        return r.body.split('\n').slice(0, -1).map((l) => JSON.parse(l));
    };
    const all = await h.control(port, 'GET', 'requests');
    assert.equal(all.length, 2);
    assert.deepEqual(await lines(''), all);
    assert.deepEqual(await lines('&path=/auth/verify'), await h.control(port, 'GET', 'requests?path=/auth/verify'));
    assert.deepEqual(await lines(`&since=${all[0].seq}`), [all[1]]);
    assert.deepEqual(await lines('&path=/nothing'), []);
});
