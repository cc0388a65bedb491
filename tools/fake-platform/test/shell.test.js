'use strict';
// What the client's shell asks after sign-in: the one-time pass, the password
// setting, the hardware report, and session expiry on demand.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./helpers');

let srv;
let port;
before(async () => {
    srv = await h.startServer();
    port = srv.port;
});
after(async () => {
    await srv.stop();
});

test('the one-time pass needs the session\'s own user and token', async () => {
    const { session, headers } = await h.login(port);
    const cases = [
        ['missing token', { user_id: session.user_id }, 400, '请求参数错误'],
        ['user as text', { user_id: String(session.user_id), token: session.token }, 400, '请求参数错误'],
        ['another token', { user_id: session.user_id, token: 'x' + session.token }, 400, '登录信息不一致，请重新登录'],
    ];
    for (const [name, data, status, message] of cases) {
        const r = await h.request(port, 'POST', '/auth/otp', { headers, data: h.body(data) });
        assert.equal(r.status, status, name);
        assert.equal(h.json(r).Message, message, name);
    }
    const good = await h.request(port, 'POST', '/auth/otp', {
        headers, data: h.body({ user_id: session.user_id, token: session.token }),
    });
    assert.equal(good.status, 200);
    assert.match(h.json(good).otp, /^[0-9a-f]{8}$/);
    const recs = await h.control(port, 'GET', 'requests?path=/auth/otp');
    assert.deepEqual(recs.map((r) => r.status), [400, 400, 400, 200], 'refused requests are recorded too');
});

test('the password is set with PUT only', async () => {
    const phone = '13911112222';
    const r = await h.request(port, 'POST', '/auth/session', {
        data: h.body({ app_id: 2, app_version: '1.41', login_type: 1, phone, verify: 1234, verify_type: 0 }),
    });
    const session = h.json(r);
    const headers = { Authorization: h.authHeader(session) };
    const post = await h.request(port, 'POST', '/profile/userpass', { headers, data: h.body({ CommonStr: 'abc123' }) });
    assert.equal(post.status, 405);
    const missing = await h.request(port, 'PUT', '/profile/userpass', { headers, data: h.body({}) });
    assert.equal(missing.status, 400);
    const put = await h.request(port, 'PUT', '/profile/userpass', { headers, data: h.body({ CommonStr: 'abc123' }) });
    assert.equal(put.status, 200);
});

test('expiry on demand: every later request gets 401, a new login works', async () => {
    const { session, headers } = await h.login(port);
    assert.equal((await h.control(port, 'POST', 'expire')).ok, true);
    const otp = await h.request(port, 'POST', '/auth/otp', {
        headers, data: h.body({ user_id: session.user_id, token: session.token }),
    });
    assert.equal(otp.status, 401);
    assert.equal(otp.body, '');
    const again = await h.login(port);
    assert.notEqual(again.session.token, session.token);
});
