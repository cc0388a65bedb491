'use strict';
// Special offers and subscriptions: the special-offer feed with its bids, the orders pushed to an
// offer's owner with their answers, the owner's notices, and "order/mycustom", the subscription
// feed of new orders between chosen cities.
//
// Pushed orders and notices are made on demand by tests (control calls below); new offers and
// subscription orders also arrive with every step of the live feed.

const { createRng } = require('../rng');
const { stamp } = require('../timefmt');
const { orderPlaces } = require('../areas');
const { areaCovers, orderToWire } = require('../feed');
const { parseToNo } = require('../routes');

const MSG_BAD_REQUEST = '请求参数错误';
const FIRST_OFFER_ID = 5001;
const FIRST_PUSHED_ORDER_ID = 800001;
const DEMO_USER_ID = 10001;
const MAX_SUBSCRIBED_CITIES = 5;

const ok = (json) => ({ status: 200, json });
const refuse = (message) => ({ status: 400, json: { Message: message } });
const nullReply = () => ({ status: 200, raw: 'null' });
const isInt = Number.isInteger;
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

const TRUCK_LENGTHS = ['4.2米', '6.8米', '7.6米', '9.6米', '13米', '17.5米'];
const TRUCK_TYPES = ['高栏', '平板', '厢式', '冷藏', '半挂'];
const OFFER_MSGS = ['回程车 价格实惠', '今天空车 随时装货', '长期跑这条线', '车况好 准时到', '可带尾板', ''];
const SURNAMES = ['王', '李', '张', '刘', '陈', '杨', '赵', '黄', '周', '吴'];
const TITLES = ['师傅', '经理', '老板', '先生'];
const FIRM_WORDS = ['顺风', '通达', '恒运', '畅通', '远航', '吉运'];
const FIRM_KINDS = ['物流有限公司', '运输车队', '货运信息部'];

// The wire keys of an offer, in the order the service sends them.
const OFFER_KEYS = ['offer_id', 'offer_type', 'offer_code', 'user_id', 'user_name', 'org_name', 'from_no', 'to_no',
    'from_name', 'to_name', 'truck_type', 'truck_length', 'cargo_type', 'cargo_amount', 'share_count',
    'left_vcoin_count', 'total_vcoin_count', 'cost_vcoin_count', 'price', 'msg', 'voice_name', 'voice_duration',
    'left_time', 'offer_status', 'phone', 'end_time'];
// The 46 keys of an order placed on an offer (the push reply).
const DETAIL_KEYS = ['order_id', 'order_type', 'user_id', 'phone', 'user_name', 'user_type', 'org_name',
    'org_address', 'org_lon', 'org_lat', 'poi_district', 'praise_count', 'from_no', 'to_no', 'from_name', 'to_name',
    'from_lon', 'from_lat', 'to_lon', 'to_lat', 'truck_type', 'truck_length', 'cargo_type', 'cargo_amount', 'msg',
    'broadcast_type', 'vcoin_count', 'bids_count', 'calls_count', 'match_users_count', 'match_friends_count', 'km',
    'order_time', 'create_time', 'order_status', 'bidder_id', 'bidder_name', 'bidder_org', 'bidder_type',
    'for_user_id', 'voice_name', 'voice_duration', 'is_official', 'extend_flag', 'offer_id', 'order_source'];

const pad = (n, w = 2) => String(n).padStart(w, '0');
// "YYYY-MM-DD HH:MM:SS.mmm" in local time, as order details carry their times.
function stampMs(ms) {
    return `${stamp(ms)}.${pad(new Date(ms).getMilliseconds(), 3)}`;
}

// A place of the order feed for an area code: the place itself, the first place inside the area
// (a province's city), or the place the area lies in (a district's city or municipality).
function placeFor(places, code) {
    return places.find((p) => p.code === code) ||
        places.find((p) => areaCovers(code, p.code)) ||
        places.find((p) => areaCovers(p.code, code)) || null;
}

// Does a subscribed area and an order's place overlap (either one inside the other)?
const overlaps = (a, b) => areaCovers(a, b) || areaCovers(b, a);

class OfferBoard {
    constructor({ areas, feed, seed = 1, initialCount = 60, pageSize = 20, now = Date.now() }) {
        this.rng = createRng((Number(seed) || 1) * 7919 + 17);
        this.feed = feed;
        this.pageSize = pageSize;
        this.places = orderPlaces(areas);
        this.hubs = this.places.filter((p) => p.hub);
        this.offers = [];
        this.byId = new Map();
        this.nextOfferId = FIRST_OFFER_ID;
        this.nextPushedId = FIRST_PUSHED_ORDER_ID;
        this.pushed = new Map();      // order_id → { detail, answer: null | 'accepted' | 'rejected' }
        this.pushQueue = new Map();   // user id → [order_id, ...] waiting for "specialoffer/pushmsg"
        this.notices = new Map();     // user id → [{ title }, ...] waiting for "specialoffer/addordel"
        this.bids = [];               // { offer_id, user_id } of every accepted bid
        this.subscriptions = new Map(); // user id → the city codes of the last "order/mycustom"
        for (let i = 0; i < initialCount; i++) {
            // the demo user publishes a few of them, so that pushes have offers to land on
            const own = i % 15 === 3;
            this.add(now - (initialCount - i) * 40 * 1000, own ? DEMO_USER_ID : 0);
        }
    }

    pickPlace() {
        return this.hubs.length > 0 && this.rng.chance(0.8) ? this.rng.pick(this.hubs) : this.rng.pick(this.places);
    }

    makeOffer(createdMs, ownerId) {
        const rng = this.rng;
        const id = this.nextOfferId++;
        const from = this.pickPlace();
        let to = this.pickPlace();
        while (to.code === from.code) {
            to = rng.pick(this.places);
        }
        const wholeTruck = rng.chance(0.5);
        const cargoType = wholeTruck ? 0 : rng.pick([1, 1, 2]);
        const own = ownerId === DEMO_USER_ID;
        return {
            offer_id: id,
            offer_type: wholeTruck ? 3 : 2,
            offer_code: 'TH' + String(id).padStart(8, '0'),
            user_id: own ? DEMO_USER_ID : 30001 + rng.int(0, 400),
            user_name: own ? '王建国' : rng.pick(SURNAMES) + rng.pick(TITLES),
            org_name: own ? '北京顺达通物流有限公司' : from.shortName + rng.pick(FIRM_WORDS) + rng.pick(FIRM_KINDS),
            from_no: from.code,
            to_no: to.code,
            from_name: from.name,
            to_name: to.name,
            truck_type: wholeTruck ? rng.pick(TRUCK_TYPES) : '',
            truck_length: wholeTruck ? rng.pick(TRUCK_LENGTHS) : '',
            cargo_type: cargoType,
            cargo_amount: cargoType === 1 ? rng.int(4, 60) / 2 : (cargoType === 2 ? rng.int(10, 90) : 0),
            share_count: rng.int(0, 40),
            left_vcoin_count: rng.int(0, 50),
            total_vcoin_count: 50,
            cost_vcoin_count: rng.int(0, 20),
            price: wholeTruck ? rng.int(8, 60) * 100 : rng.int(60, 400),
            msg: rng.pick(OFFER_MSGS),
            voice_name: '',
            voice_duration: 0,
            offer_status: 1,
            phone: own ? '13800138000' : '1' + rng.pick(['35', '38', '39', '58', '86']) + rng.digits(8),
            endMs: createdMs + rng.int(2, 48) * 3600 * 1000 + rng.int(0, 3599) * 1000,
            createdMs,
        };
    }

    add(now = Date.now(), ownerId = 0) {
        const offer = this.makeOffer(now, ownerId);
        this.offers.push(offer);
        this.byId.set(offer.offer_id, offer);
        return offer;
    }

    get newestId() {
        return this.offers.length ? this.offers[this.offers.length - 1].offer_id : 0;
    }

    // The wire form: 26 keys; left_time counts from now, end_time is the service's own text.
    toWire(o, now = Date.now()) {
        const wire = {};
        for (const k of OFFER_KEYS) {
            if (k === 'left_time') {
                wire[k] = Math.round((o.endMs - now) / 1000);
            } else if (k === 'end_time') {
                wire[k] = stampMs(o.endMs);
            } else {
                wire[k] = o[k];
            }
        }
        return wire;
    }

    // A page of offers, newest first, by the same paging rule as the order search.
    search({ beforeOfferId, needAfter, fromNo, toCodes }) {
        const match = (o) => areaCovers(fromNo, o.from_no) &&
            (toCodes.length === 0 || toCodes.some((c) => areaCovers(c, o.to_no)));
        const page = [];
        if (beforeOfferId !== 0 && needAfter === 1) {
            for (const o of this.offers) {
                if (o.offer_id > beforeOfferId && match(o)) {
                    page.push(o);
                    if (page.length === this.pageSize) {
                        break;
                    }
                }
            }
            page.reverse();
        } else {
            for (let i = this.offers.length - 1; i >= 0 && page.length < this.pageSize; i--) {
                const o = this.offers[i];
                if ((beforeOfferId === 0 || o.offer_id < beforeOfferId) && match(o)) {
                    page.push(o);
                }
            }
        }
        return page;
    }

    // An order another user placed on one of ownerId's offers, queued for that owner's next
    // push polls (repeat times). An existing order_id queues the same order again.
    push({ ownerId = DEMO_USER_ID, orderId, offerId, repeat = 1, now = Date.now() }) {
        let entry = orderId !== undefined ? this.pushed.get(orderId) : null;
        if (!entry) {
            const offer = offerId !== undefined ? this.byId.get(offerId)
                : this.offers.find((o) => o.user_id === ownerId && o.offer_status === 1);
            if (!offer || offer.user_id !== ownerId) {
                return null;
            }
            const id = orderId !== undefined ? orderId : this.nextPushedId++;
            entry = { detail: this.makeDetail(id, offer, now), answer: null, answers: [] };
            this.pushed.set(id, entry);
        }
        const queue = this.pushQueue.get(ownerId) || [];
        for (let i = 0; i < repeat; i++) {
            queue.push(entry.detail.order_id);
        }
        this.pushQueue.set(ownerId, queue);
        return entry.detail;
    }

    makeDetail(orderId, offer, now) {
        const rng = this.rng;
        const from = this.places.find((p) => p.code === offer.from_no) || this.places[0];
        const to = this.places.find((p) => p.code === offer.to_no) || this.places[1];
        const who = rng.pick(SURNAMES) + rng.pick(TITLES);
        const firm = from.shortName + rng.pick(FIRM_WORDS) + rng.pick(FIRM_KINDS);
        const unit = offer.offer_type === 3 ? '车' : (offer.cargo_type === 2 ? '方' : '吨');
        return {
            order_id: orderId,
            order_type: 2,
            user_id: 40001 + rng.int(0, 400),
            phone: '1' + rng.pick(['36', '37', '52', '59', '88']) + rng.digits(8),
            user_name: who,
            user_type: 1,
            org_name: firm,
            org_address: from.shortName + '货运市场' + rng.int(1, 80) + '号',
            org_lon: from.lon,
            org_lat: from.lat,
            poi_district: from.shortName,
            praise_count: rng.int(0, 200),
            from_no: offer.from_no,
            to_no: offer.to_no,
            from_name: offer.from_name,
            to_name: offer.to_name,
            from_lon: from.lon,
            from_lat: from.lat,
            to_lon: to.lon,
            to_lat: to.lat,
            truck_type: offer.truck_type,
            truck_length: offer.truck_length,
            cargo_type: offer.cargo_type,
            cargo_amount: offer.cargo_amount,
            msg: `${offer.price}元/${unit}`,
            broadcast_type: 0,
            vcoin_count: 0,
            bids_count: 0,
            calls_count: 0,
            match_users_count: 0,
            match_friends_count: 0,
            km: 0,
            order_time: stampMs(now),
            create_time: stampMs(now),
            order_status: 1,
            bidder_id: 0,
            bidder_name: '',
            bidder_org: '',
            bidder_type: 0,
            for_user_id: offer.user_id,
            voice_name: '',
            voice_duration: 0,
            is_official: false,
            extend_flag: 0,
            offer_id: offer.offer_id,
            order_source: 3,
        };
    }

    takePush(userId) {
        const queue = this.pushQueue.get(userId);
        if (!queue || queue.length === 0) {
            return null;
        }
        const entry = this.pushed.get(queue.shift());
        return entry ? entry.detail : null;
    }

    addNotice(userId, title) {
        const list = this.notices.get(userId) || [];
        list.push({ title });
        this.notices.set(userId, list);
    }

    takeNotice(userId) {
        const list = this.notices.get(userId);
        return list && list.length > 0 ? list.shift() : null;
    }

    // New orders of the feed between two places of the subscribed areas; returns the newest id.
    addCustomOrders(n, fromCode, toCode, now = Date.now()) {
        const from = placeFor(this.places, fromCode);
        const to = placeFor(this.places, toCode);
        if (!from || !to) {
            return null;
        }
        for (let i = 0; i < n; i++) {
            const order = this.feed.makeOrder(now, false);
            const who = this.feed.publisherFor(from);
            Object.assign(order, {
                from_name: from.name, to_name: to.name, from_no: from.code, to_no: to.code,
                from_lon: from.lon, from_lat: from.lat, to_lon: to.lon, to_lat: to.lat,
                user_id: who.user_id, user_name: who.user_name, org_name: who.org_name,
                org_address: who.org_address, praise_count: who.praise_count, phone: who.phone, tag: who.tag,
            });
            this.feed.push(order);
        }
        return this.feed.newestId;
    }

    // Orders newer than beforeOrderId whose both ends lie in the subscribed areas, newest first.
    customOrders(beforeOrderId, cities) {
        const inside = (code) => cities.some((c) => overlaps(c, code));
        const page = [];
        const orders = this.feed.orders;
        for (let i = orders.length - 1; i >= 0 && page.length < this.pageSize; i--) {
            const o = orders[i];
            if (o.order_id <= beforeOrderId) {
                break;
            }
            if (o.order_status === 1 && inside(o.from_no) && inside(o.to_no)) {
                page.push(o);
            }
        }
        return page;
    }

    // One step of the live feed: now and then a new offer or a closed one, and, for every user
    // who subscribed, a new order between two of the subscribed areas.
    tick(now = Date.now()) {
        if (this.rng.chance(0.5)) {
            this.add(now);
        }
        const open = this.offers.slice(-100).filter((o) => o.offer_status === 1 && o.user_id !== DEMO_USER_ID);
        if (open.length > 0 && this.rng.chance(0.2)) {
            this.rng.pick(open).offer_status = 2;
        }
        for (const cities of this.subscriptions.values()) {
            if (cities.length > 0 && this.rng.chance(0.6)) {
                this.addCustomOrders(1, this.rng.pick(cities), this.rng.pick(cities), now);
            }
        }
    }
}

// ---- endpoints --------------------------------------------------------------------------------

function board({ platform }) {
    return platform.offers;
}

function offerFeed(ctx) {
    const { data } = ctx;
    if (!isObject(data) || !isInt(data.before_offer_id) || data.before_offer_id < 0 ||
        !(data.need_after === 0 || data.need_after === 1) || !isInt(data.from_no) || data.from_no < 0) {
        return refuse(MSG_BAD_REQUEST);
    }
    const toCodes = parseToNo(data.to_no);
    if (toCodes === null) {
        return refuse(MSG_BAD_REQUEST);
    }
    const b = board(ctx);
    const now = Date.now();
    const page = b.search({ beforeOfferId: data.before_offer_id, needAfter: data.need_after, fromNo: data.from_no, toCodes });
    return ok({ count: page.length, items: page.map((o) => b.toWire(o, now)) });
}

function pushMsg(ctx) {
    const detail = board(ctx).takePush(ctx.auth.user.user_id);
    return detail ? ok(detail) : nullReply();
}

function addOrDel(ctx) {
    const notice = board(ctx).takeNotice(ctx.auth.user.user_id);
    return notice ? ok(notice) : nullReply();
}

// { CommonStr: integer } of the one-id requests.
function commonId(data) {
    return isObject(data) && isInt(data.CommonStr) ? data.CommonStr : null;
}

function offerBid(ctx) {
    const id = commonId(ctx.data);
    if (id === null) {
        return refuse(MSG_BAD_REQUEST);
    }
    const b = board(ctx);
    const offer = b.byId.get(id);
    if (!offer) {
        return refuse('该特惠信息不存在');
    }
    const user = ctx.auth.user;
    if (offer.user_id === user.user_id) {
        return refuse('这是您发布的求货信息，不可以给自己下单');
    }
    const now = Date.now();
    if (offer.offer_status !== 1 || offer.endMs <= now) {
        return refuse('该特惠信息已关闭');
    }
    b.bids.push({ offer_id: offer.offer_id, user_id: user.user_id });
    const base = `http://${ctx.host}`;
    return ok({
        offer_id: offer.offer_id,
        offer_type: offer.offer_type,
        user_id: String(offer.user_id),
        bid_id: b.bids.length,
        user_name: offer.user_name,
        user_type: 2,
        org_name: offer.org_name,
        from_no: offer.from_no,
        to_no: offer.to_no,
        from_name: offer.from_name,
        to_name: offer.to_name,
        truck_type: offer.truck_type,
        truck_length: offer.truck_length,
        cargo_type: offer.cargo_type,
        cargo_amount: offer.cargo_amount,
        price: offer.price,
        msg: offer.msg,
        voice_name: offer.voice_name,
        voice_duration: offer.voice_duration,
        end_time: stampMs(offer.endMs),
        left_time: Math.round((offer.endMs - now) / 1000),
        offer_status: offer.offer_status,
        certimg1: `${base}/cert/${offer.user_id}_1.png`,
        certimg1_min: `${base}/cert/${offer.user_id}_1_min.png`,
        certimg2: `${base}/cert/${offer.user_id}_2.png`,
        certimg2_min: `${base}/cert/${offer.user_id}_2_min.png`,
        ph_on: offer.phone,
        share_count: offer.share_count,
        total_vcoin_count: offer.total_vcoin_count,
        head_pic: '',
    });
}

// Accepting or rejecting an order pushed to the caller: only the offer's owner may answer, once.
function answerPushed(kind) {
    return (ctx) => {
        const id = commonId(ctx.data);
        if (id === null) {
            return refuse(MSG_BAD_REQUEST);
        }
        const entry = board(ctx).pushed.get(id);
        if (!entry || entry.detail.for_user_id !== ctx.auth.user.user_id) {
            return refuse('订单不存在');
        }
        entry.answers.push(kind);
        if (entry.answer !== null) {
            return refuse('该订单已处理');
        }
        entry.answer = kind;
        return ok({ order_id: id, order_status: kind === 'accepted' ? 2 : 3 });
    };
}

// "citys": the decimal codes joined by commas, without blanks.
function parseCities(text) {
    if (typeof text !== 'string' || !/^\d{1,6}(,\d{1,6})*$/.test(text)) {
        return null;
    }
    return text.split(',').map(Number);
}

function myCustom(ctx) {
    const { data } = ctx;
    if (!isObject(data) || !isInt(data.before_order_id) || data.before_order_id < 0) {
        return refuse(MSG_BAD_REQUEST);
    }
    const cities = parseCities(data.citys);
    if (cities === null || cities.length > MAX_SUBSCRIBED_CITIES) {
        return refuse(MSG_BAD_REQUEST);
    }
    const b = board(ctx);
    b.subscriptions.set(ctx.auth.user.user_id, cities.filter((c) => c !== 0));
    const page = b.customOrders(data.before_order_id, cities);
    return ok({ count: page.length, items: page.map(orderToWire) });
}

// ---- control ----------------------------------------------------------------------------------

const controlReply = (status, json) => ({ status, json });

function controlPush(platform, data) {
    const b = platform.offers;
    const repeat = data.repeat === undefined ? 1 : data.repeat;
    const ownerId = data.user_id === undefined ? DEMO_USER_ID : data.user_id;
    if (!isInt(repeat) || repeat < 1 || repeat > 100 || !isInt(ownerId) ||
        (data.order_id !== undefined && (!isInt(data.order_id) || data.order_id <= 0)) ||
        (data.offer_id !== undefined && !isInt(data.offer_id))) {
        return controlReply(400, { error: 'order_id, offer_id and user_id are integers, repeat 1 to 100' });
    }
    const detail = b.push({ ownerId, orderId: data.order_id, offerId: data.offer_id, repeat });
    if (!detail) {
        return controlReply(400, { error: 'no open offer of that user' });
    }
    return controlReply(200, detail);
}

function controlNotice(platform, data) {
    if (typeof data.title !== 'string' || data.title === '') {
        return controlReply(400, { error: 'title is a text' });
    }
    platform.offers.addNotice(data.user_id === undefined ? DEMO_USER_ID : data.user_id, data.title);
    return controlReply(200, { ok: true });
}

// { add, from_no?, to_no?, user_id? (10001: the demo user's own), fields? }: new offers now.
function controlAdd(platform, data) {
    const n = data.add === undefined ? 1 : data.add;
    if (!isInt(n) || n < 0 || n > 1000 || (data.fields !== undefined && !isObject(data.fields))) {
        return controlReply(400, { error: 'add must be an integer from 0 to 1000, fields an object' });
    }
    const b = platform.offers;
    const places = {};
    for (const k of ['from_no', 'to_no']) {
        if (data[k] !== undefined) {
            places[k] = isInt(data[k]) ? placeFor(b.places, data[k]) : null;
            if (!places[k]) {
                return controlReply(400, { error: `no place of the feed lies in ${k}` });
            }
        }
    }
    const added = [];
    for (let i = 0; i < n; i++) {
        const offer = b.add(Date.now(), data.user_id === DEMO_USER_ID ? DEMO_USER_ID : 0);
        if (places.from_no) {
            Object.assign(offer, { from_no: places.from_no.code, from_name: places.from_no.name });
        }
        if (places.to_no) {
            Object.assign(offer, { to_no: places.to_no.code, to_name: places.to_no.name });
        }
        Object.assign(offer, data.fields || {});
        if (data.fields && isInt(data.fields.left_time)) {
            offer.endMs = Date.now() + data.fields.left_time * 1000;
        }
        added.push(offer);
    }
    return controlReply(200, { newest: b.newestId, items: added.map((o) => b.toWire(o)) });
}

function controlOffer(platform, data) {
    const offer = platform.offers.byId.get(data.offer_id);
    if (!offer) {
        return controlReply(400, { error: 'needs an existing offer_id' });
    }
    if (data.offer_status !== undefined) {
        if (!isInt(data.offer_status)) {
            return controlReply(400, { error: 'offer_status is an integer' });
        }
        offer.offer_status = data.offer_status;
    }
    if (data.left_time !== undefined) {
        if (!isInt(data.left_time)) {
            return controlReply(400, { error: 'left_time is an integer' });
        }
        offer.endMs = Date.now() + data.left_time * 1000;
    }
    return controlReply(200, platform.offers.toWire(offer));
}

function controlCustom(platform, data) {
    const n = data.add === undefined ? 1 : data.add;
    if (!isInt(n) || n < 0 || n > 1000 || !isInt(data.from_no) || !isInt(data.to_no)) {
        return controlReply(400, { error: 'needs from_no, to_no and add (0 to 1000)' });
    }
    const newest = platform.offers.addCustomOrders(n, data.from_no, data.to_no);
    if (newest === null) {
        return controlReply(400, { error: 'no place of the feed lies in those areas' });
    }
    return controlReply(200, { newest });
}

function controlState(platform) {
    const b = platform.offers;
    const pushed = [...b.pushed.values()].map((e) => ({
        order_id: e.detail.order_id, offer_id: e.detail.offer_id, answer: e.answer, answers: e.answers,
    }));
    return controlReply(200, {
        newestOfferId: b.newestId,
        offerCount: b.offers.length,
        ownOffers: b.offers.filter((o) => o.user_id === DEMO_USER_ID).map((o) => o.offer_id),
        pushed,
        pendingPushes: Object.fromEntries([...b.pushQueue].map(([k, v]) => [k, v.length])),
        pendingNotices: Object.fromEntries([...b.notices].map(([k, v]) => [k, v.length])),
        bids: b.bids,
        subscriptions: Object.fromEntries(b.subscriptions),
    });
}

function makeBoard(platform, options) {
    return new OfferBoard({
        areas: platform.areas,
        feed: platform.feed,
        seed: options.seed === undefined ? 1 : options.seed,
        initialCount: options.offers === undefined ? 60 : options.offers,
        pageSize: options.pageSize || 20,
    });
}

module.exports = {
    init(platform, options) {
        platform.offers = makeBoard(platform, options);
        // Back to the offers of the start (tests that count rows start from known data).
        platform.resetOffers = () => {
            platform.offers = makeBoard(platform, options);
        };
        // New offers and subscription orders arrive with each step of the live feed.
        const feedTick = platform.feed.tick.bind(platform.feed);
        platform.feed.tick = (now = Date.now()) => {
            feedTick(now);
            platform.offers.tick(now);
        };
    },
    routes: [
        ['/specialoffer', { method: 'GET', auth: true, data: true, handler: offerFeed }],
        ['/specialoffer/pushmsg', { method: 'GET', auth: true, data: false, handler: pushMsg }],
        ['/specialoffer/addordel', { method: 'GET', auth: true, data: false, handler: addOrDel }],
        ['/specialoffer/bid', { method: 'POST', auth: true, data: true, handler: offerBid }],
        ['/order/truckorders/bids', { method: 'POST', auth: true, data: true, handler: answerPushed('accepted') }],
        ['/order/truckorders/rejectorder', { method: 'POST', auth: true, data: true, handler: answerPushed('rejected') }],
        ['/order/mycustom', { method: 'POST', auth: true, data: true, handler: myCustom }],
    ],
    control: {
        'POST /__control/offers/push': controlPush,
        'POST /__control/offers/notice': controlNotice,
        'POST /__control/offers/add': controlAdd,
        'POST /__control/offers/offer': controlOffer,
        'POST /__control/offers/custom': controlCustom,
        'GET /__control/offers/state': controlState,
        'POST /__control/offers/reset': (platform) => {
            platform.resetOffers();
            return controlReply(200, { newestOfferId: platform.offers.newestId });
        },
    },
    OfferBoard,
    OFFER_KEYS,
    DETAIL_KEYS,
    placeFor,
};
