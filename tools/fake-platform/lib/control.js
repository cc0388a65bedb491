'use strict';
// /__control/: what tests use to read back requests, inject faults and drive the feed.
// Plain JSON both ways; never recorded and never needs a session.

const { handleUpgradeControl } = require('./upgradecontrol');

const reply = (status, value) => ({ status, body: Buffer.from(JSON.stringify(value), 'utf8') });

function parseJson(text) {
    if (text.trim() === '') {
        return { ok: true, value: {} };
    }
    try {
        return { ok: true, value: JSON.parse(text) };
    } catch (e) {
        return { ok: false, value: null };
    }
}

function handleControl(platform, method, url, bodyText) {
    const { feed, faults, recorder, accounts } = platform;
    const route = `${method} ${url.pathname}`;
    const body = parseJson(bodyText);
    if (!body.ok) {
        return reply(400, { error: 'body is not JSON' });
    }
    const data = body.value;
    switch (route) {
        case 'GET /__control/requests': {
            const since = parseInt(url.searchParams.get('since') || '0', 10) || 0;
            const records = recorder.since(since, url.searchParams.get('path') || '');
            if (url.searchParams.get('lines') === '1') {
                // One record a line, as the shell scripts read them.
                const text = records.map((r) => JSON.stringify(r) + '\n').join('');
                return { status: 200, body: Buffer.from(text, 'utf8') };
            }
            return reply(200, records);
        }
        case 'POST /__control/reset':
            recorder.clear();
            faults.clear();
            if (platform.idle) {
                platform.idle.restore();
            }
            return reply(200, { ok: true, lastSeq: recorder.nextSeq - 1 });
        case 'POST /__control/fault': {
            const fault = faults.add(data);
            if (typeof fault === 'string') {
                return reply(400, { error: fault });
            }
            return reply(200, fault);
        }
        case 'GET /__control/faults':
            return reply(200, faults.pending);
        case 'POST /__control/release':
            return reply(200, { released: platform.releaseHeld(typeof data.path === 'string' ? data.path : '') });
        case 'POST /__control/feed': {
            const n = data.add === undefined ? 1 : data.add;
            if (!Number.isInteger(n) || n < 0 || n > 10000) {
                return reply(400, { error: 'add must be an integer from 0 to 10000' });
            }
            return reply(200, { newest: feed.add(n) });
        }
        case 'POST /__control/order': {
            const order = feed.get(data.order_id);
            if (!order || !Number.isInteger(data.order_status)) {
                return reply(400, { error: 'needs an existing order_id and an integer order_status' });
            }
            order.order_status = data.order_status;
            return reply(200, { order_id: order.order_id, order_status: order.order_status });
        }
        case 'POST /__control/expire':
            accounts.expireAll();
            return reply(200, { ok: true });
        case 'POST /__control/upgrade':
            return handleUpgradeControl(platform, data);
        case 'GET /__control/state':
            return reply(200, {
                newestOrderId: feed.newestId,
                orderCount: feed.orders.length,
                sessions: accounts.sessions.size,
                areas: platform.areasSource,
            });
        default: {
            const own = platform.services && platform.services.control.get(route);
            if (own) {
                const r = own(platform, data, url);
                return reply(r.status || 200, r.json === undefined ? r : r.json);
            }
            return reply(404, { error: `no control endpoint ${route}` });
        }
    }
}

module.exports = { handleControl };
