'use strict';
// The HTTP side: reading requests, decrypting their data, recording them, injecting faults,
// and writing replies (gzip when asked, always with Content-Length unless a fault says not).

const http = require('http');
const zlib = require('zlib');
const cipher = require('./cipher');
const { loadAreas } = require('./areas');
const { OrderFeed } = require('./feed');
const { Accounts } = require('./accounts');
const { Faults, MALFORMED_BODY, wrongShape, wrongBytes, encodeBody } = require('./faults');
const { holdLate, holdDelay, holdServe } = require('./held');
const { Recorder } = require('./recorder');
const { WebHost } = require('./webhost');
const { ROUTES } = require('./routes');
const { handleControl } = require('./control');
const { loadServices } = require('./services');
const { IdleConnections } = require('./idle');

const JSON_TYPE = 'application/json; charset=utf-8';
const MSG_UNDECRYPTABLE = '请求数据无法解密';
const MAX_BODY = 16 * 1024 * 1024;

const jsonReply = (status, value) => ({ status, type: JSON_TYPE, body: Buffer.from(JSON.stringify(value), 'utf8') });
const emptyReply = (status) => ({ status, type: null, body: Buffer.alloc(0) });
// What a `status` fault answers: 400 carries a Message, others an empty body.
function statusReply(fault) {
    const reply = fault.status === 400
        ? jsonReply(400, { Message: fault.message || '服务器繁忙，请稍后再试' })
        : emptyReply(fault.status);
    if (fault.challenge !== undefined) {
        reply.headers = { 'WWW-Authenticate': fault.challenge };
    }
    return reply;
}

function readBody(req) {
    return new Promise((resolve, reject) => {
        const parts = [];
        let size = 0;
        req.on('data', (c) => {
            size += c.length;
            if (size > MAX_BODY) {
                reject(new Error('body too large'));
                req.destroy();
                return;
            }
            parts.push(c);
        });
        req.on('end', () => resolve(Buffer.concat(parts)));
        req.on('error', reject);
    });
}

// Where the request data is and what it decrypts to: { payload, ok, data }.
function decryptRequest(key, method, url, bodyText) {
    if (method === 'POST' || method === 'PUT') {
        if (bodyText.length === 0) {
            return { payload: 'none', ok: true, data: null };
        }
        const b64 = cipher.unwrapBody(bodyText);
        const r = b64 === null ? { ok: false, value: null } : cipher.decryptJson(key, b64);
        return { payload: 'body', ok: r.ok, data: r.value };
    }
    if (url.searchParams.has('param')) {
        const r = cipher.decryptJson(key, url.searchParams.get('param'));
        return { payload: 'param', ok: r.ok, data: r.value };
    }
    return { payload: 'none', ok: true, data: null };
}

function createPlatform(options) {
    const key = options.key || cipher.DEFAULT_KEY;
    cipher.checkKey(key);
    const log = options.verbose ? (...a) => process.stderr.write(a.join(' ') + '\n') : () => {};
    const { areas, source } = loadAreas(options.areasFile);
    log('areas from', source, `(${areas.length})`);
    const feed = new OrderFeed({
        areas,
        seed: options.seed === undefined ? 1 : options.seed,
        initialCount: options.orders === undefined ? 300 : options.orders,
        pageSize: options.pageSize || 20,
    });
    const accounts = new Accounts();
    const faults = new Faults();
    const recorder = new Recorder();
    const state = { hardware: new Map() };
    const web = new WebHost({
        key,
        upgradeDir: options.upgradeDir,
        upgradeFlags: options.upgradeFlags,
        pictureDir: options.pictureDir,
        soundDir: options.soundDir,
        voiceDuration(name) {
            const m = /_(\d+)\.amr$/.exec(name);
            const order = m ? feed.get(Number(m[1])) : null;
            return order && order.voice_name === name ? order.voice_duration : 0;
        },
    });
    const timers = new Set();
    // The replies a delay or late fault holds, each a function that answers it now.
    const held = new Set();
    const platform = { key, feed, accounts, faults, recorder, state, web, areas, areasSource: source };
    // Answers at once every held reply whose path starts with prefix; their number.
    platform.releaseHeld = (prefix) => {
        const due = [...held].filter((finish) => finish.path.startsWith(prefix));
        due.forEach((finish) => finish());
        return due.length;
    };
    // Each module under lib/services/ adds its endpoints, its state and its control calls.
    const services = loadServices(platform, options, ROUTES);
    platform.services = services;

    function later(ms, fn) {
        const t = setTimeout(() => {
            timers.delete(t);
            fn();
        }, ms);
        timers.add(t);
        return t;
    }

    function dispatch(req, url, ctx) {
        const routes = services.routes.get(url.pathname);
        if (!routes) {
            return services.web(req.method, url) || web.handle(req.method, url.pathname) || emptyReply(404);
        }
        const route = routes.find((r) => r.method === req.method);
        if (!route) {
            return emptyReply(405);
        }
        const auth = accounts.authenticate(req.headers.authorization);
        if (route.auth && !auth) {
            return emptyReply(401);
        }
        if (!ctx.decrypted.ok || (route.data && ctx.decrypted.payload === 'none')) {
            return jsonReply(400, { Message: MSG_UNDECRYPTABLE });
        }
        const host = req.headers.host || `127.0.0.1:${server.address().port}`;
        const r = route.handler({
            data: ctx.decrypted.data, auth, accounts, feed, state, host, ip: req.socket.remoteAddress,
            query: url.searchParams, platform,
        });
        if (r.raw) {
            return { status: r.status, type: r.type || JSON_TYPE, body: Buffer.from(r.raw, 'utf8') };
        }
        return jsonReply(r.status, r.json);
    }

    function encode(req, reply, fault) {
        const headers = { ...(reply.headers || {}) };
        if (reply.type) {
            headers['Content-Type'] = reply.type;
        }
        let body = reply.body;
        if (body.length > 0 && fault && fault.kind === 'encoding') {
            const out = encodeBody(body, fault.coding);
            body = out.body;
            headers['Content-Encoding'] = out.coding;
        } else if (body.length > 0 && /gzip/i.test(req.headers['accept-encoding'] || '')) {
            body = zlib.gzipSync(body);
            headers['Content-Encoding'] = 'gzip';
        }
        return { status: reply.status, headers, body };
    }

    function write(res, rec, reply, req, mode, fault) {
        const out = encode(req, reply, fault);
        if (rec) {
            rec.status = out.status;
        }
        if (mode === 'chunked') {
            res.writeHead(out.status, { ...out.headers, 'Transfer-Encoding': 'chunked' });
            const half = Math.ceil(out.body.length / 2);
            res.write(out.body.subarray(0, half));
            res.end(out.body.subarray(half));
            return;
        }
        res.writeHead(out.status, { ...out.headers, 'Content-Length': out.body.length });
        if (mode === 'truncate') {
            const half = Math.floor(out.body.length / 2);
            res.write(out.body.subarray(0, half), () => req.socket.destroy());
            return;
        }
        if (mode === 'trickle') {
            // fault.bytes every fault.ms, until the body is sent or the client leaves.
            let at = 0;
            let t = null;
            res.once('close', () => {
                if (t) {
                    clearTimeout(t);
                    timers.delete(t);
                }
            });
            const next = () => {
                t = null;
                if (res.destroyed || res.writableEnded) {
                    return;
                }
                const piece = out.body.subarray(at, at + fault.bytes);
                at += piece.length;
                if (at >= out.body.length) {
                    res.end(piece);
                    return;
                }
                res.write(piece);
                t = later(fault.ms, next);
            };
            next();
            return;
        }
        res.end(out.body);
    }

    function transform(fault, reply) {
        if (fault.kind === 'wrongtype') {
            let value = null;
            try {
                value = JSON.parse(reply.body.toString('utf8'));
            } catch (e) {
                value = null;
            }
            const shaped = fault.body !== undefined ? fault.body : wrongShape(value, fault.variant);
            return jsonReply(200, shaped);
        }
        if (fault.kind === 'wrongbytes') {
            return { ...reply, body: wrongBytes(reply.body) };
        }
        return reply;
    }

    async function onRequest(req, res) {
        let bodyBuf;
        try {
            bodyBuf = await readBody(req);
        } catch (e) {
            res.writeHead(413, { 'Content-Length': 0, Connection: 'close' });
            res.end();
            return;
        }
        const url = new URL(req.url, 'http://localhost');
        if (url.pathname.startsWith('/__control/idle') && idle.handle(req, res, url, bodyBuf.toString('utf8'))) {
            return;
        }
        if (url.pathname.startsWith('/__control/')) {
            const reply = handleControl(platform, req.method, url, bodyBuf.toString('utf8'));
            res.writeHead(reply.status, { 'Content-Type': JSON_TYPE, 'Content-Length': reply.body.length });
            res.end(reply.body);
            return;
        }
        const bodyText = bodyBuf.toString('utf8');
        const decrypted = decryptRequest(key, req.method, url, bodyText);
        const rec = recorder.add({
            method: req.method,
            path: url.pathname,
            query: Object.fromEntries(url.searchParams),
            headers: { ...req.headers },
            // the connection it came on (the client's port): a request sent on a pooled
            // connection shares it with the one before
            clientPort: req.socket.remotePort,
            body: bodyText,
            data: decrypted.ok ? decrypted.data : null,
            decryptOk: decrypted.ok,
            payload: decrypted.payload,
        });
        const ctx = { decrypted };
        const fault = faults.take(url.pathname);
        if (fault) {
            rec.fault = fault.kind;
        }
        const answer = (mode) => {
            let reply = dispatch(req, url, ctx);
            if (fault) {
                reply = transform(fault, reply);
            }
            write(res, rec, reply, req, mode, fault);
            log(req.method, req.url, rec.status, fault ? fault.kind : '');
        };
        if (!fault) {
            answer('normal');
            return;
        }
        switch (fault.kind) {
            case 'reset':
                log(req.method, req.url, 'reset');
                req.socket.destroy();
                return;
            case 'drop':
                // Served as usual (what it changes stays changed), then the
                // connection goes without a reply: a reply lost on the way.
                dispatch(req, url, ctx);
                log(req.method, req.url, 'drop');
                req.socket.destroy();
                return;
            case 'status':
                if (fault.serve && fault.ms === undefined) {
                    dispatch(req, url, ctx);
                } else if (fault.serve) {
                    holdServe(fault, url.pathname, { later, timers, held }, () => dispatch(req, url, ctx));
                }
                write(res, rec, statusReply(fault), req, 'normal');
                return;
            case 'malformed':
                write(res, rec, { status: 200, type: JSON_TYPE, body: Buffer.from(fault.body || MALFORMED_BODY, 'utf8') },
                    req, 'normal');
                return;
            case 'null':
                write(res, rec, { status: fault.status || 200, type: JSON_TYPE,
                    body: Buffer.from(fault.text || 'null', 'utf8') }, req, 'normal');
                return;
            case 'delay': {
                if (fault.hang) {
                    return;
                }
                holdDelay(fault, url.pathname, res, { later, timers, held }, () => answer('normal'));
                return;
            }
            case 'late':
                holdLate(fault, url.pathname, res, { later, timers, held }, () => answer('normal'),
                    () => dispatch(req, url, ctx));
                return;
            case 'truncate':
                if (fault.status !== undefined) {
                    // a refusal cut short: nothing served
                    write(res, rec, statusReply(fault), req, 'truncate');
                    log(req.method, req.url, rec.status, 'truncate');
                    return;
                }
                answer(fault.kind);
                return;
            case 'chunked':
            case 'trickle':
                answer(fault.kind);
                return;
            default:
                answer('normal');
        }
    }

    const server = http.createServer((req, res) => {
        onRequest(req, res).catch((e) => {
            process.stderr.write(`fake-platform: ${e && e.stack ? e.stack : e}\n`);
            if (!res.headersSent) {
                res.writeHead(500, { 'Content-Length': 0 });
                res.end();
            } else {
                res.destroy();
            }
        });
    });
    const idle = new IdleConnections(server);
    platform.idle = idle;

    let feedTimer = null;
    platform.server = server;
    platform.listen = (port, host = '127.0.0.1') => new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, host, () => {
            server.removeListener('error', reject);
            const interval = options.feedIntervalMs === undefined ? 5000 : options.feedIntervalMs;
            if (interval > 0) {
                feedTimer = setInterval(() => feed.tick(), interval);
            }
            resolve(server.address().port);
        });
    });
    platform.close = () => new Promise((resolve) => {
        if (feedTimer) {
            clearInterval(feedTimer);
        }
        for (const t of timers) {
            clearTimeout(t);
        }
        timers.clear();
        server.close(() => resolve());
        server.closeAllConnections();
    });
    return platform;
}

module.exports = { createPlatform, decryptRequest, MSG_UNDECRYPTABLE };
