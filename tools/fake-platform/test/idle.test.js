'use strict';
// Kept-alive connections that the service closes while idle, and the wait for them.

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const net = require('net');
const h = require('./helpers');

let srv;
let port;
before(async () => {
    srv = await h.startServer();
    port = srv.port;
});
after(() => srv.stop());
beforeEach(() => h.control(port, 'POST', 'reset'));

// One request on a kept-alive connection of its own, which the client never closes; resolves
// with the status line once the reply has come, and with `closed`, settled when the service
// ends the connection.
function keptAlive() {
    return new Promise((resolve, reject) => {
        const sock = net.connect(port, '127.0.0.1');
        const data = h.body({ CommonStr: h.DEMO.phone });
        let text = '';
        const closed = new Promise((res) => sock.once('close', res));
        sock.on('connect', () => {
            sock.write(`POST /auth/verify HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n` +
                `Content-Length: ${Buffer.byteLength(data)}\r\n\r\n${data}`);
        });
        sock.on('data', (d) => {
            text += d.toString('latin1');
            const m = /Content-Length: (\d+)\r\n/i.exec(text);
            const split = text.indexOf('\r\n\r\n');
            if (m && split >= 0 && text.length - split - 4 >= Number(m[1])) {
                resolve({ status: text.slice(0, text.indexOf('\r\n')), closed });
            }
        });
        sock.on('error', reject);
        sock.on('close', () => reject(new Error('closed before the reply')));
    });
}

test('an idle kept-alive connection is closed by the service after the time set', async () => {
    assert.equal((await h.control(port, 'POST', 'idle', { ms: 1000 })).idleMs, 1000);
    const { status, closed } = await keptAlive();
    assert.equal(status, 'HTTP/1.1 200 OK');
    const before = (await h.control(port, 'GET', 'idle')).closedIdle;
    const state = await h.control(port, 'GET', 'idle/wait');
    await closed;
    assert.equal(state.open, 0, 'no other connection is open when the wait is answered');
    assert.ok(state.closedIdle >= before + 1, 'the kept-alive one was closed while idle');
});

test('a connection in the middle of a request is not counted as idle, and reset restores the time', async () => {
    await h.control(port, 'POST', 'idle', { ms: 1000 });
    await h.control(port, 'POST', 'fault', { kind: 'drop', path: '/auth/verify' });
    const start = (await h.control(port, 'GET', 'idle')).closedIdle;
    await assert.rejects(keptAlive());
    assert.equal((await h.control(port, 'GET', 'idle/wait')).closedIdle, start, 'a dropped reply is no idle close');
    assert.equal((await h.control(port, 'POST', 'reset')).ok, true);
    assert.equal((await h.control(port, 'GET', 'idle')).idleMs, 600000);
});

test('bad idle times are refused', async () => {
    for (const ms of [0, -1, 1.5, 'x', 600001]) {
        const r = await h.request(port, 'POST', '/__control/idle', { data: JSON.stringify({ ms }) });
        assert.equal(r.status, 400, String(ms));
    }
    assert.equal((await h.control(port, 'GET', 'idle')).idleMs, 600000);
});
