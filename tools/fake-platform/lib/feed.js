'use strict';
// The live order feed of the information hall: seeded demo orders, newest ids last.

const { createRng } = require('./rng');
const { stamp } = require('./timefmt');
const { orderPlaces } = require('./areas');

const FIRST_ORDER_ID = 100001;

const TRUCK_LENGTHS = ['4.2米', '5.2米', '6.8米', '7.6米', '9.6米', '12.5米', '13米', '17.5米'];
const TRUCK_TYPES = ['高栏', '平板', '厢式', '冷藏', '半挂', '低栏', '集装箱', '飞翼'];
const HEAVY_MSGS = ['钢材 急走', '水泥 今天装货', '建材 明早装', '机械设备 需要平板', '石材 运费现结',
    '化肥 长期货源', '纸卷 一装一卸', '瓷砖 要求篷布', '铝锭 有押车'];
const LIGHT_MSGS = ['家具 急走', '日用百货 多点装卸', '泡沫板 今天装', '服装 需厢式车', '电子产品 要求车况好',
    '棉花 篷布要好', '塑料制品 可拼车', '纸箱 下午装货'];
const TRUCK_MSGS = ['拉钢材 急走', '装设备 明早装', '家具 一装一卸', '运费现结 长期合作', '水果 需冷藏',
    '建材 今天装', '百货 可带尾板', '整车 价格好说'];
const SURNAMES = ['王', '李', '张', '刘', '陈', '杨', '赵', '黄', '周', '吴', '徐', '孙', '马', '朱', '胡', '郭', '何', '林'];
const TITLES = ['经理', '师傅', '老板', '总', '先生', '女士'];
const FIRM_WORDS = ['顺达', '通汇', '恒运', '安捷', '鸿发', '联运', '速通', '宏达', '金盛', '万通', '远航', '吉祥'];
const FIRM_KINDS = ['物流有限公司', '货运信息部', '运输有限公司', '配货站', '供应链有限公司'];
const PARK_KINDS = ['物流园', '公路港', '货运市场', '物流中心', '配货市场'];
const KNOWN_PARKS = {
    120000: ['新发地物流园', '十八里店物流园', '马驹桥物流园'],
    350000: ['空港物流园', '东丽物流园'],
    370000: ['西郊国际物流园', '铜川路物流中心'],
    420000: ['公路物流基地', '双福物流园'],
    270100: ['白云物流园', '增槎路物流园'],
    270300: ['平湖物流园', '福田物流中心'],
};
const TAGS = ['', '', '', '', '诚信会员', '实名认证', '金牌货主'];

function haversineKm(lon1, lat1, lon2, lat2) {
    const rad = Math.PI / 180;
    const dLat = (lat2 - lat1) * rad;
    const dLon = (lon2 - lon1) * rad;
    const a = Math.sin(dLat / 2) ** 2 + Math.cos(lat1 * rad) * Math.cos(lat2 * rad) * Math.sin(dLon / 2) ** 2;
    return 6371 * 2 * Math.atan2(Math.sqrt(a), Math.sqrt(1 - a));
}

// Does the filter code cover the area code? 0 is the whole country, a code ending in 0000 a
// whole province, one ending in 00 a whole city; any other code only itself.
function areaCovers(filter, code) {
    if (filter === 0) {
        return true;
    }
    if (filter % 10000 === 0) {
        return Math.floor(code / 10000) === filter / 10000;
    }
    if (filter % 100 === 0) {
        return Math.floor(code / 100) === filter / 100;
    }
    return code === filter;
}

class OrderFeed {
    constructor({ areas, seed = 1, initialCount = 300, pageSize = 20, now = Date.now() }) {
        this.rng = createRng(seed);
        this.pageSize = pageSize;
        this.places = orderPlaces(areas);
        if (this.places.length < 2) {
            throw new Error('the area list has fewer than two places for orders');
        }
        this.hubs = this.places.filter((p) => p.hub);
        this.beijing = this.places.find((p) => p.code === 120000) || null;
        this.publishers = new Map();
        this.nextPublisherId = 20001;
        this.orders = [];
        this.byId = new Map();
        this.nextId = FIRST_ORDER_ID;
        // Initial orders are spread over the last hours, the newest a few seconds old.
        let t = now - 5000;
        const times = [];
        for (let i = 0; i < initialCount; i++) {
            times.push(t);
            t -= this.rng.int(10, 60) * 1000;
        }
        times.reverse();
        for (const ms of times) {
            this.push(this.makeOrder(ms, true));
        }
    }

    pickPlace(departure) {
        // The hall opens on Beijing, so it gets a good share of the departures.
        if (departure && this.beijing && this.rng.chance(0.2)) {
            return this.beijing;
        }
        if (this.hubs.length > 0 && this.rng.chance(0.7)) {
            return this.rng.pick(this.hubs);
        }
        return this.rng.pick(this.places);
    }

    publisherFor(place) {
        let list = this.publishers.get(place.code);
        if (!list) {
            list = [];
            this.publishers.set(place.code, list);
        }
        if (list.length < 3 && (list.length === 0 || this.rng.chance(0.3))) {
            const rng = this.rng;
            const known = KNOWN_PARKS[place.code];
            const park = known ? place.shortName + rng.pick(known) : place.shortName + rng.pick(PARK_KINDS);
            list.push({
                user_id: this.nextPublisherId++,
                user_name: rng.pick(SURNAMES) + rng.pick(TITLES),
                org_name: place.shortName + rng.pick(FIRM_WORDS) + rng.pick(FIRM_KINDS),
                org_address: park,
                phone: '1' + rng.pick(['35', '36', '37', '38', '39', '50', '52', '58', '59', '86', '88']) + rng.digits(8),
                praise_count: rng.int(0, 480),
                tag: rng.pick(TAGS),
            });
            return list[list.length - 1];
        }
        return this.rng.pick(list);
    }

    makeOrder(createdMs, initial) {
        const rng = this.rng;
        const id = this.nextId++;
        const from = this.pickPlace(true);
        let to = this.pickPlace();
        while (to.code === from.code) {
            to = rng.pick(this.places);
        }
        const who = this.publisherFor(from);
        const cargo = rng.chance(0.6);
        const cargoType = cargo ? (rng.chance(0.65) ? 1 : 2) : 0;
        let amount = 0;
        if (cargoType === 1) {
            amount = rng.int(2, 66) / 2;
        } else if (cargoType === 2) {
            amount = rng.int(5, 80);
        }
        let msg;
        if (cargoType === 1) {
            msg = rng.pick(HEAVY_MSGS);
        } else if (cargoType === 2) {
            msg = rng.pick(LIGHT_MSGS);
        } else {
            msg = rng.pick(TRUCK_MSGS);
        }
        const load = new Date(createdMs + rng.int(1, 36) * 3600 * 1000);
        load.setMinutes(0, 0, 0);
        if (load.getHours() < 6 || load.getHours() > 20) {
            // Loading happens by day: move a night hour to 8 o'clock of the next morning.
            if (load.getHours() > 20) {
                load.setDate(load.getDate() + 1);
            }
            load.setHours(8);
        }
        const loadMs = load.getTime();
        const withVoice = rng.chance(0.05);
        const status = initial && rng.chance(0.12) ? rng.pick([2, 3, -1]) : 1;
        const km = Math.round(haversineKm(from.lon, from.lat, to.lon, to.lat) * 1.25);
        return {
            order_id: id,
            from_name: from.name,
            to_name: to.name,
            from_no: from.code,
            to_no: to.code,
            from_lon: from.lon,
            from_lat: from.lat,
            to_lon: to.lon,
            to_lat: to.lat,
            order_type: cargo ? 2 : 1,
            truck_type: rng.pick(TRUCK_TYPES),
            truck_length: rng.pick(TRUCK_LENGTHS),
            cargo_type: cargoType,
            cargo_amount: amount,
            create_time: stamp(createdMs),
            order_time: stamp(loadMs),
            vcoin_count: rng.pick([0, 0, 0, 1, 2, 5, 10]),
            km,
            order_status: status,
            user_id: who.user_id,
            user_name: who.user_name,
            org_name: who.org_name,
            org_address: who.org_address,
            praise_count: who.praise_count,
            phone: who.phone,
            tag: who.tag,
            broadcast_type: rng.pick([0, 0, 0, 1, 2]),
            msg,
            voice_name: withVoice ? `voice_${id}.amr` : '',
            voice_duration: withVoice ? rng.int(2, 20) : 0,
        };
    }

    push(order) {
        this.orders.push(order);
        this.byId.set(order.order_id, order);
    }

    get newestId() {
        return this.orders.length ? this.orders[this.orders.length - 1].order_id : 0;
    }

    // Adds n new orders stamped now; returns the newest id.
    add(n, now = Date.now()) {
        for (let i = 0; i < n; i++) {
            this.push(this.makeOrder(now, false));
        }
        return this.newestId;
    }

    // One step of the live feed: a few new orders, and a few open ones get taken or closed.
    tick(now = Date.now()) {
        this.add(this.rng.int(1, 3), now);
        const recent = this.orders.slice(-200).filter((o) => o.order_status === 1 || o.order_status === 2);
        const changes = this.rng.int(0, 2);
        for (let i = 0; i < changes && recent.length > 0; i++) {
            const o = this.rng.pick(recent);
            o.order_status = o.order_status === 2 ? 3 : this.rng.pick([2, 2, -1, 3]);
        }
    }

    // Orders matching the filter, a page of them, newest first. need_after 1 gives the orders
    // just above before_order_id (so paging forward leaves no gap), otherwise those just below.
    search({ beforeOrderId, needAfter, fromNo, toCodes }) {
        const match = (o) => areaCovers(fromNo, o.from_no) &&
            (toCodes.length === 0 || toCodes.some((c) => areaCovers(c, o.to_no)));
        const page = [];
        if (beforeOrderId !== 0 && needAfter === 1) {
            for (const o of this.orders) {
                if (o.order_id > beforeOrderId && match(o)) {
                    page.push(o);
                    if (page.length === this.pageSize) {
                        break;
                    }
                }
            }
            page.reverse();
        } else {
            for (let i = this.orders.length - 1; i >= 0 && page.length < this.pageSize; i--) {
                const o = this.orders[i];
                if ((beforeOrderId === 0 || o.order_id < beforeOrderId) && match(o)) {
                    page.push(o);
                }
            }
        }
        return page;
    }

    get(id) {
        return this.byId.get(id);
    }

    // An order a client published: the fields given, a new id, created now, open.
    publish(fields, now = Date.now()) {
        const order = { ...fields, order_id: this.nextId++, create_time: stamp(now), order_status: 1 };
        this.push(order);
        return order;
    }
}

// The wire form of an order: 30 keys, order_id as a string.
function orderToWire(o) {
    return { ...o, order_id: String(o.order_id) };
}

module.exports = { OrderFeed, orderToWire, areaCovers, FIRST_ORDER_ID };
