'use strict';
// The information hall's part of the platform: grabbing an order ("order/bids/bid"),
// firm details ("social/firms"), complaints ("sys/complaint"), the voice messages of
// orders on the web host, and control calls that place orders where a test wants them.

const fs = require('fs');
const path = require('path');

const MSG_BAD_REQUEST = '请求参数错误';
const ok = (json) => ({ status: 200, json });
const refuse = (message) => ({ status: 400, json: { Message: message } });
const isInt = Number.isInteger;
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// A refused grab answers the refusal code as the whole text, the way the client reads it.
const GRAB_REFUSAL = { '-1': '-1', 2: '-2', 3: '-3', 4: '-4' };

function voiceDir() {
    if (process.env.KV_VOICE_DIR) {
        return process.env.KV_VOICE_DIR;
    }
    return process.env.KV_BUILD_DIR ? path.join(process.env.KV_BUILD_DIR, 'testdata', 'voice') : null;
}

// The spoken voice messages the build made (scripts/make-voice-files), by name.
function loadVoices() {
    const dir = voiceDir();
    const list = [];
    try {
        const listed = JSON.parse(fs.readFileSync(path.join(dir, 'voices.json'), 'utf8'));
        for (const v of listed) {
            if (typeof v.name === 'string' && /^[\w.-]+\.amr$/.test(v.name) && v.name.startsWith('speech-')) {
                list.push({ name: v.name, seconds: v.seconds, file: path.join(dir, v.name) });
            }
        }
    } catch (e) {
        // no voice files: the web host's silent ones serve instead
    }
    return list;
}

function hallState(platform) {
    return platform.state.hall;
}

function init(platform) {
    platform.state.hall = {
        complaints: [],
        grabs: [],
        voices: loadVoices(),
        voiceOf: new Map(), // order id -> voice file name
        firms: new Map(),   // user id -> overrides of the firm record
    };
}

// The publisher of an order, as the feed keeps it.
function publisherById(feed, userId) {
    for (const list of feed.publishers.values()) {
        const p = list.find((x) => x.user_id === userId);
        if (p) {
            return p;
        }
    }
    return null;
}

function firmRecord(platform, userId, host) {
    const { feed, accounts } = platform;
    let base = null;
    const who = publisherById(feed, userId);
    if (who) {
        const order = feed.orders.find((o) => o.user_id === userId);
        base = {
            id: userId,
            name: who.user_name,
            phone: who.phone,
            user_type: 2,
            org_name: who.org_name,
            order_count: 20 + (userId % 300),
            bid_count: 5 + (userId % 90),
            praise_count: who.praise_count,
            biz_scope_names: order ? `${order.from_name}-${order.to_name}` : '',
            org_address: who.org_address,
            org_lon: order ? order.from_lon : 0,
            org_lat: order ? order.from_lat : 0,
            is_friend: userId % 7 === 0,
            order_phone: who.phone,
        };
    } else {
        const user = [...accounts.users.values()].find((u) => u.user_id === userId);
        if (!user) {
            return null;
        }
        base = {
            id: user.user_id,
            name: user.user_name,
            phone: user.phone,
            user_type: user.user_type,
            org_name: user.org_name,
            order_count: 0,
            bid_count: 0,
            praise_count: user.praise_count,
            biz_scope_names: user.biz_scope_names,
            org_address: user.org_address,
            org_lon: user.org_lon,
            org_lat: user.org_lat,
            is_friend: false,
            order_phone: user.phone,
        };
    }
    // Every fifth firm has no certificate pictures: one empty, one the placeholder.
    const noPictures = userId % 5 === 0;
    base.certimg1 = noPictures ? '' : `http://${host}/cert/${userId}_1.png`;
    base.certimg2 = noPictures ? `http://${host}/cert/no_pic.jpg` : `http://${host}/cert/${userId}_2.png`;
    return { ...base, ...(hallState(platform).firms.get(userId) || {}) };
}

function socialFirms({ data, platform, host }) {
    if (!isObject(data) || !isInt(data.CommonInt)) {
        return refuse(MSG_BAD_REQUEST);
    }
    const firm = firmRecord(platform, data.CommonInt, host);
    return firm ? ok(firm) : refuse('用户不存在');
}

function orderBid({ data, auth, platform, host }) {
    if (!isObject(data) || !isInt(data.CommonStr)) {
        return refuse(MSG_BAD_REQUEST);
    }
    const order = platform.feed.get(data.CommonStr);
    if (!order) {
        return refuse('订单不存在');
    }
    hallState(platform).grabs.push({ order_id: order.order_id, user_id: auth.session.user_id, status: order.order_status });
    if (order.order_status !== 1) {
        const text = GRAB_REFUSAL[order.order_status] || '-3';
        return { status: 400, raw: text, type: 'text/plain; charset=utf-8' };
    }
    order.order_status = -1;
    return ok(firmRecord(platform, order.user_id, host));
}

function sysComplaint({ data, auth, platform }) {
    if (!isObject(data) || !isInt(data.bad_user_id) || !isInt(data.order_id) || !isInt(data.bid_id) ||
        typeof data.reasion_type !== 'string' || typeof data.reasion_msg !== 'string') {
        return refuse(MSG_BAD_REQUEST);
    }
    if (data.reasion_type === '') {
        return refuse('请选择投诉原因');
    }
    if ([...data.reasion_msg].length > 30) {
        return refuse('投诉内容不能超过30个字');
    }
    if (data.bad_user_id === auth.session.user_id) {
        return refuse('不能投诉自己');
    }
    hallState(platform).complaints.push({ ...data, user_id: auth.session.user_id });
    return ok({ Message: '投诉成功' });
}

// /soundrecord/<name>: the speech files by their own names, and the feed's voice_<id>.amr
// as one of them (the one a test chose, else one picked by the id).
function web(method, url, platform) {
    if (method !== 'GET') {
        return null;
    }
    const m = /^\/soundrecord\/([^/]+)$/.exec(url.pathname);
    if (!m) {
        return null;
    }
    const hall = hallState(platform);
    if (hall.voices.length === 0) {
        return null;
    }
    let name = decodeURIComponent(m[1]);
    const id = /^voice_(\d+)\.amr$/.exec(name);
    if (id) {
        const order = platform.feed.get(Number(id[1]));
        if (!order || order.voice_name !== name) {
            return null;
        }
        name = hall.voiceOf.get(order.order_id) || hall.voices[order.order_id % hall.voices.length].name;
    }
    const voice = hall.voices.find((v) => v.name === name);
    if (!voice) {
        return null;
    }
    return { status: 200, type: 'application/octet-stream', body: fs.readFileSync(voice.file) };
}

function placeName(platform, code) {
    const place = platform.feed.places.find((p) => p.code === code);
    if (place) {
        return place.name;
    }
    const area = platform.areas.find((a) => a.code === code);
    return area ? area.name : String(code);
}

// POST /__control/hall/orders {count, from_no?, to_no?, order_status?, order_type?, cargo_type?,
//   cargo_amount?, msg?, user_id?, voice?, phone?}: new orders stamped now, newest last.
function addOrders(platform, data) {
    const n = data.count === undefined ? 1 : data.count;
    if (!isInt(n) || n < 1 || n > 2000) {
        return { status: 400, json: { error: 'count must be 1 to 2000' } };
    }
    const { feed } = platform;
    const made = [];
    for (let i = 0; i < n; i++) {
        feed.add(1);
        const o = feed.orders[feed.orders.length - 1];
        if (isInt(data.from_no)) {
            o.from_no = data.from_no;
            o.from_name = placeName(platform, data.from_no);
        }
        if (isInt(data.to_no)) {
            o.to_no = data.to_no;
            o.to_name = placeName(platform, data.to_no);
        }
        for (const k of ['order_status', 'order_type', 'cargo_type', 'user_id', 'voice_duration']) {
            if (isInt(data[k])) {
                o[k] = data[k];
            }
        }
        for (const k of ['msg', 'phone', 'org_address', 'org_name', 'user_name']) {
            if (typeof data[k] === 'string') {
                o[k] = data[k];
            }
        }
        if (typeof data.cargo_amount === 'number') {
            o.cargo_amount = data.cargo_amount;
        }
        if (typeof data.voice === 'string') {
            const voice = hallState(platform).voices.find((v) => v.name === data.voice);
            o.voice_name = `voice_${o.order_id}.amr`;
            o.voice_duration = isInt(data.voice_duration) ? data.voice_duration : voice ? voice.seconds : 5;
            hallState(platform).voiceOf.set(o.order_id, data.voice);
        } else if (data.voice === false) {
            o.voice_name = '';
            o.voice_duration = 0;
        }
        made.push(o.order_id);
    }
    return { status: 200, json: { ids: made, newest: feed.newestId } };
}

module.exports = {
    init,
    web,
    routes: [
        ['/order/bids/bid', { method: 'POST', auth: true, data: true, handler: orderBid }],
        ['/social/firms', { method: 'GET', auth: true, data: true, handler: socialFirms }],
        ['/sys/complaint', { method: 'POST', auth: true, data: true, handler: sysComplaint }],
    ],
    control: {
        'POST /__control/hall/orders': addOrders,
        'POST /__control/hall/firm': (platform, data) => {
            if (!isInt(data.user_id)) {
                return { status: 400, json: { error: 'needs user_id' } };
            }
            const { user_id: id, ...fields } = data;
            hallState(platform).firms.set(id, fields);
            return { status: 200, json: { ok: true } };
        },
        'GET /__control/hall/state': (platform) => {
            const hall = hallState(platform);
            return { status: 200, json: { complaints: hall.complaints, grabs: hall.grabs, voices: hall.voices.map((v) => v.name) } };
        },
        'GET /__control/hall/order': (platform, data, url) => {
            const order = platform.feed.get(Number(url.searchParams.get('id')));
            return order ? { status: 200, json: order } : { status: 404, json: { error: 'no such order' } };
        },
    },
};
