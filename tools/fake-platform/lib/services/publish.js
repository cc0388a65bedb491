'use strict';
// Publishing orders: truck orders, cargo orders and special offers (the Vcoin question and
// its re-send), the vehicle match, the official trucks of a contracted line, the familiar
// trucks, their pictures, and the map service's input tips (on the map host, which here is
// this same port). Truck and cargo orders that pass go into the live feed of "order/search".

const { stamp } = require('../timefmt');
const { makePng } = require('../images');
const { areaCovers } = require('../feed');

const MSG_BAD_REQUEST = '请求参数错误';
// The build's default map key (KV_MAP_KEY); the scripts pass the build's own.
const DEFAULT_MAP_KEY = '5f3c9a1e7b2d4068a9e1c3b5d7f90246';
const STAMP_RE = /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/;

const ok = (json) => ({ status: 200, json });
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// ---- request shapes --------------------------------------------------------------------------

const CHECKS = {
    int: Number.isInteger,
    number: (v) => typeof v === 'number' && Number.isFinite(v),
    string: (v) => typeof v === 'string',
    bool: (v) => typeof v === 'boolean',
};

// [key, type, optional]
const TRUCK_QUERY_FIELDS = [
    ['from_no', 'int'], ['to_no', 'int'], ['from_name', 'string'], ['to_name', 'string'],
    ['from_lon', 'number'], ['from_lat', 'number'], ['to_lon', 'number'], ['to_lat', 'number'],
    ['order_type', 'int'], ['truck_type', 'string'], ['truck_length', 'string'], ['order_time', 'string'],
    ['km', 'number'], ['for_user_id', 'int'], ['vcoin_count', 'int'], ['msg', 'string'], ['cargo_type', 'int'],
    ['cargo_amount', 'int'], ['voice_duration', 'int'], ['broadcast_type', 'int'], ['tel', 'string'],
];
const TRUCK_ORDER_FIELDS = [
    ['from_no', 'int'], ['to_no', 'int'], ['from_name', 'string'], ['to_name', 'string'],
    ['from_lon', 'number'], ['from_lat', 'number'], ['to_lon', 'number'], ['to_lat', 'number'],
    ['order_type', 'int'], ['truck_type', 'string'], ['truck_length', 'string'], ['order_time', 'string'],
    ['broadcast_type', 'int'], ['km', 'number'], ['vcoin_count', 'int'], ['msg', 'string'], ['cargo_type', 'int'],
    ['cargo_amount', 'int'], ['voice_duration', 'int'], ['tel', 'string'],
    ['for_user_id', 'int', true], ['is_official', 'bool', true], ['line_id', 'int', true],
    ['is_leave', 'int', true], ['offer_id', 'int', true],
];
const CARGO_ORDER_FIELDS = [
    ['from_no', 'int'], ['to_no', 'int'], ['from_name', 'string'], ['to_name', 'string'],
    ['cargo_type', 'int', true], ['cargo_amount', 'int'], ['broadcast_type', 'int'], ['vcoin_count', 'int'],
    ['msg', 'string'], ['offer_id', 'int', true], ['for_user_id', 'int', true],
];
const OFFER_FIELDS = [
    ['from_no', 'int'], ['to_no', 'int'], ['offer_type', 'int'], ['price', 'int'], ['avaliable_hours', 'int'],
    ['total_vcoin_count', 'int'], ['need_vcoin_count', 'int', true],
];
const WHOLE_TRUCK_FIELDS = [['truck_type', 'string'], ['truck_length', 'string'], ['order_type', 'int']];
const GOODS_FIELDS = [['cargo_amount', 'int'], ['cargo_type', 'int', true]];

// The first field that is missing or of the wrong type, or null.
function badField(data, fields) {
    for (const [key, type, optional] of fields) {
        if (!(key in data)) {
            if (!optional) {
                return key;
            }
            continue;
        }
        if (!CHECKS[type](data[key])) {
            return key;
        }
    }
    return null;
}

// ---- demo data ------------------------------------------------------------------------------

// The official lines an official user has signed, with their trucks.
const LINES = [
    { line_id: 17, from_no: 120000, to_no: 270100, from_city: '北京', to_city: '广州' },
    { line_id: 18, from_no: 120000, to_no: 370000, from_city: '北京', to_city: '上海' },
];
const DRIVERS = ['刘师傅', '陈师傅', '张师傅', '王师傅', '赵师傅', '孙师傅', '周师傅', '吴师傅'];
const SUMMARIES = ['9.6米高栏车', '13米半挂车', '7.2米厢车', '17.5米平板车', '6.8米冷藏车'];

function lineTrucks(line) {
    const count = line.line_id === 17 ? 5 : 3;
    const out = [];
    for (let i = 0; i < count; i++) {
        const id = line.line_id * 100 + i + 1;
        const onTask = i === 1;
        out.push({
            truck_id: id,
            user_name: DRIVERS[(i + line.line_id) % DRIVERS.length],
            user_id: 50000 + id,
            org_name: `京A·${String(80000 + id)}`,
            phone: `139${String(10000000 + id * 7)}`,
            truck_summary: SUMMARIES[i % SUMMARIES.length],
            line_id: line.line_id,
            from_city: line.from_city,
            to_city: line.to_city,
            current_task_from_city: onTask ? line.from_city : '',
            current_task_to_city: onTask ? line.to_city : '',
            is_available: line.line_id === 17 ? i !== 3 : false,
            reserve_plan_id: 0,
            bank_name: '',
            bank_userName: '',
            bank_card_No: '',
            // the last truck's picture is missing on the picture host
            work_img: i === count - 1 ? 'missing' : `truck_${id}`,
            truck_img: '',
            signature_time: '2016-01-01 00:00:00',
            poi: {
                phone: '', user_type: 3, poi_type: 1,
                lon: 116.30 + i * 0.03, lat: 39.80 + i * 0.02, dir: 0, speed: 0,
                province: '北京', city: '北京', district: '丰台区',
                address: `北京市丰台区南四环西路${120 + i}号`, location_id: 0, time: '',
            },
        });
    }
    return out;
}

const FRIENDS = [
    ['刘建军', '京A·31245', '9.6米', '高栏车', '北京市丰台区新发地物流园'],
    ['陈海涛', '冀B·66781', '6.8米', '厢车', '天津市东丽区空港物流园'],
    ['张立国', '鲁A·20993', '13米', '半挂车', '山东省济南市槐荫区'],
    ['王德明', '粤A·77120', '4.2米', '厢车', '广东省广州市白云区'],
    ['赵永强', '苏E·51108', '17.5米', '平板车', '江苏省苏州市吴中区'],
].map(([name, plate, length, type, address], i) => ({
    id: 30001 + i,
    name,
    phone: `1381111${String(2000 + i)}`,
    user_type: 3,
    org_name: plate,
    truck_length: length,
    truck_type: type,
    biz_scope_names: '北京-广州',
    truck_load: 10 + i * 3,
    bid_count: 5 + i,
    praise_count: 20 + i * 7,
    rating: 4.6,
    poi_lon: 116.3 + i,
    poi_lat: 39.8 - i,
    last_address: address,
    poi_last_time: '',
    in_task: i === 2,
    tag: '',
    cell_state: 0,
    user_status: 1,
    id_card_status: 2,
    icons: '',
    is_friend: true,
    pic: '',
    // the third driver's picture is missing on the picture host
    head_pic: i === 2 ? 'missing' : `driver_${30001 + i}`,
}));

// Places of a city for the input tips: name endings.
const TIP_PLACES = ['火车站', '汽车客运站', '物流园', '经济开发区', '人民政府', '国际会展中心', '中心医院',
    '万达广场', '货运市场', '高新区'];

// ---- areas -----------------------------------------------------------------------------------

const SPECIAL_PROVINCES = { 内蒙古: '内蒙古自治区', 广西: '广西壮族自治区', 西藏: '西藏自治区',
    宁夏: '宁夏回族自治区', 新疆: '新疆维吾尔自治区' };
const MUNICIPALITIES = new Set([12, 35, 37, 42]);

function areaIndex(areas) {
    const byCode = new Map(areas.map((a) => [a.code, a]));
    const children = new Map();
    for (const a of areas) {
        if (!children.has(a.parentId)) {
            children.set(a.parentId, []);
        }
        children.get(a.parentId).push(a);
    }
    const isMunicipality = (code) => MUNICIPALITIES.has(Math.floor(code / 10000));
    // The feed's display name: province and city, a municipality alone, a district after its city.
    const displayName = (code) => {
        const a = byCode.get(code);
        if (!a) {
            return '';
        }
        if (a.type === 1) {
            return a.name;
        }
        const parent = byCode.get(a.parentId);
        if (a.type === 2) {
            return parent && !isMunicipality(code) ? parent.name + a.name : a.name;
        }
        return (parent ? displayName(parent.code) : '') + a.name;
    };
    // The city (or municipality) an input-tips query names.
    const findCity = (name) => areas.find((a) => a.name === name &&
        (a.type === 2 || (a.type === 1 && isMunicipality(a.code)))) || null;
    return { byCode, children, displayName, findCity, isMunicipality };
}

function provinceText(name, municipality) {
    if (municipality) {
        return name + '市';
    }
    return SPECIAL_PROVINCES[name] || name + '省';
}

// 杭州 is 杭州市; a prefecture named by its short name with 州 (海南州) or a league keeps it.
function cityText(name) {
    return /(盟|地区)$/.test(name) || (name.length >= 3 && name.endsWith('州')) ? name : name + '市';
}

// ---- handlers --------------------------------------------------------------------------------

function refuse(state, path, field, message = MSG_BAD_REQUEST) {
    state.refused.push({ path, field, at: Date.now() });
    return { status: 400, json: { Message: message, field } };
}

function userLines(user) {
    return user.is_official_user ? LINES : [];
}

function lineFor(user, fromNo, toNo) {
    return userLines(user).find((l) => areaCovers(l.from_no, fromNo) && areaCovers(l.to_no, toNo)) || null;
}

function friendsFor(state, data) {
    let list = FRIENDS.filter((t) => data.truck_type === '车型不限' || t.truck_type === data.truck_type);
    if (state.friendLimit !== null) {
        list = list.slice(0, state.friendLimit);
    }
    return list;
}

function checkTruckQuery(data, broadcastType, withOfficial) {
    const fields = withOfficial ? [...TRUCK_QUERY_FIELDS, ['is_official', 'bool']] : TRUCK_QUERY_FIELDS;
    let field = badField(data, fields);
    if (!field && !withOfficial && 'is_official' in data) {
        field = 'is_official';
    }
    if (!field && data.broadcast_type !== broadcastType) {
        field = 'broadcast_type';
    }
    if (!field && !STAMP_RE.test(data.order_time)) {
        field = 'order_time';
    }
    if (!field && (data.from_no <= 0 || data.to_no <= 0)) {
        field = data.from_no <= 0 ? 'from_no' : 'to_no';
    }
    return field;
}

function truckMatch({ data, auth, platform }) {
    const state = platform.publish;
    if (!isObject(data)) {
        return refuse(state, '/order/truckorders/match', 'data');
    }
    const field = checkTruckQuery(data, 1, false);
    if (field) {
        return refuse(state, '/order/truckorders/match', field);
    }
    const line = lineFor(auth.user, data.from_no, data.to_no);
    const trucks = line ? lineTrucks(line) : [];
    const reply = {
        order_id: state.nextMatchId++,
        match_friends_count: friendsFor(state, data).length,
        match_users_count: 12 + (data.from_no + data.to_no) % 37,
        broadcast_type: 1,
        IsBindCoupon: false,
        VcoinCount: auth.user.vcoin_count,
        title: '',
        desc: '',
        url: '',
        pic: '',
        coupon_note: '',
        official_line_id: line ? line.line_id : 0,
        official_truck_count: trucks.length,
        official_usable_truck_count: trucks.filter((t) => t.is_available).length,
        is_leave: false,
        head_pic: '',
    };
    return ok({ ...reply, ...state.matchOverride });
}

function haversineKm(lon1, lat1, lon2, lat2) {
    const rad = Math.PI / 180;
    const a = Math.sin((lat2 - lat1) * rad / 2) ** 2 +
        Math.cos(lat1 * rad) * Math.cos(lat2 * rad) * Math.sin((lon2 - lon1) * rad / 2) ** 2;
    return 6371 * 2 * Math.atan2(Math.sqrt(a), Math.sqrt(1 - a));
}

function pictureUrl(host, name) {
    return `http://${host}/truckpic/${name}.png`;
}

function officialLineInfo(line, leave) {
    return ({ query, auth, host, platform }) => {
        const state = platform.publish;
        const path = `/official/lineInfo/${line.line_id}/${leave}`;
        const lat = Number(query.get('fromLat'));
        const lon = Number(query.get('fromLon'));
        const numeric = (v) => typeof v === 'string' && /^-?\d+\.\d{6}$/.test(v);
        if (!numeric(query.get('fromLat')) || !numeric(query.get('fromLon'))) {
            return refuse(state, path, numeric(query.get('fromLat')) ? 'fromLon' : 'fromLat');
        }
        if (!userLines(auth.user).includes(line)) {
            return { status: 400, json: { Message: '您未签约该线路' } };
        }
        const now = Date.now();
        let trucks = lineTrucks(line);
        if (state.lineTruckLimit !== null) {
            trucks = trucks.slice(0, state.lineTruckLimit);
        }
        const items = trucks.map((t) => {
            const km = haversineKm(t.poi.lon, t.poi.lat, lon, lat);
            return {
                ...t,
                work_img: pictureUrl(host, t.work_img),
                to_load_distance: Math.round(km * 1000) / 1000,
                about_arrive_time: stamp(now + (km / 50 + 1) * 3600 * 1000) + '.000',
                price: 3800 + (t.truck_id % 7) * 150,
                withdraw_card_info_sn: 0,
            };
        });
        state.lineRequests.push({ line_id: line.line_id, leave, fromLat: lat, fromLon: lon });
        return ok({ count: items.length, items });
    };
}

function friendTrucks({ data, host, platform }) {
    const state = platform.publish;
    if (!isObject(data)) {
        return refuse(state, '/order/truckorders/friend', 'data');
    }
    const field = checkTruckQuery(data, 2, true);
    if (field) {
        return refuse(state, '/order/truckorders/friend', field);
    }
    if (data.is_official !== false) {
        return refuse(state, '/order/truckorders/friend', 'is_official');
    }
    const items = friendsFor(state, data).map((t) => ({ ...t, head_pic: pictureUrl(host, t.head_pic) }));
    return ok({ count: items.length, items });
}

function publisherFields(user) {
    return {
        user_id: user.user_id,
        user_name: user.user_name,
        org_name: user.org_name,
        org_address: user.org_address,
        praise_count: user.praise_count,
    };
}

// A published order in the feed's 30 keys, in the feed's order.
function feedOrder(index, user, d) {
    const from = index.byCode.get(d.from_no) || { lon: 0, lat: 0 };
    const to = index.byCode.get(d.to_no) || { lon: 0, lat: 0 };
    const who = publisherFields(user);
    return {
        order_id: 0,
        from_name: index.displayName(d.from_no),
        to_name: index.displayName(d.to_no),
        from_no: d.from_no,
        to_no: d.to_no,
        from_lon: d.from_lon === undefined ? from.lon : d.from_lon,
        from_lat: d.from_lat === undefined ? from.lat : d.from_lat,
        to_lon: d.to_lon === undefined ? to.lon : d.to_lon,
        to_lat: d.to_lat === undefined ? to.lat : d.to_lat,
        order_type: d.order_type,
        truck_type: d.truck_type || '',
        truck_length: d.truck_length || '',
        cargo_type: d.cargo_type || 0,
        cargo_amount: d.cargo_amount || 0,
        create_time: '',
        order_time: d.order_time,
        vcoin_count: d.vcoin_count || 0,
        km: Math.round(d.km || 0),
        order_status: 1,
        user_id: who.user_id,
        user_name: who.user_name,
        org_name: who.org_name,
        org_address: who.org_address,
        praise_count: who.praise_count,
        phone: d.tel || user.phone,
        tag: '',
        broadcast_type: d.broadcast_type,
        msg: d.msg,
        voice_name: '',
        voice_duration: 0,
    };
}

function truckOrder({ data, auth, feed, platform }) {
    const state = platform.publish;
    const path = '/order/truckorders';
    if (!isObject(data)) {
        return refuse(state, path, 'data');
    }
    let field = badField(data, TRUCK_ORDER_FIELDS);
    if (!field && !STAMP_RE.test(data.order_time)) {
        field = 'order_time';
    }
    if (!field && (data.from_no <= 0 || data.to_no <= 0)) {
        field = data.from_no <= 0 ? 'from_no' : 'to_no';
    }
    if (!field && ![3, 4].includes(data.order_type)) {
        field = 'order_type';
    }
    if (!field && ![1, 4, 5].includes(data.broadcast_type)) {
        field = 'broadcast_type';
    }
    if (!field && !/^(1\d{10}|0\d{2,3}-?\d{7,8})$/.test(data.tel)) {
        return refuse(state, path, 'tel', '手机号码格式不正确');
    }
    if (field) {
        return refuse(state, path, field);
    }
    if (data.broadcast_type === 5) {
        // official trucks: a line of the user and a driver of it
        const line = LINES.find((l) => l.line_id === data.line_id);
        if (data.is_official !== true || !line || !userLines(auth.user).includes(line) ||
            !lineTrucks(line).some((t) => t.user_id === data.for_user_id)) {
            return refuse(state, path, 'line_id', '专车信息不正确');
        }
    }
    if (data.broadcast_type === 4 && !('offer_id' in data) &&
        !FRIENDS.some((t) => t.id === data.for_user_id)) {
        return refuse(state, path, 'for_user_id', '熟车司机不正确');
    }
    const order = feed.publish(feedOrder(platform.publishAreas, auth.user, { ...data, order_type: 1 }));
    state.orders.push({ kind: 'truck', order_id: order.order_id, data });
    return ok({ order_id: String(order.order_id), Message: '下单成功' });
}

function cargoOrder({ data, auth, feed, platform }) {
    const state = platform.publish;
    const path = '/order/cargoorders';
    if (!isObject(data)) {
        return refuse(state, path, 'data');
    }
    let field = badField(data, CARGO_ORDER_FIELDS);
    if (!field && (data.from_no <= 0 || data.to_no <= 0)) {
        field = data.from_no <= 0 ? 'from_no' : 'to_no';
    }
    if (!field && 'cargo_type' in data && ![1, 2].includes(data.cargo_type)) {
        field = 'cargo_type';
    }
    if (!field && (data.cargo_amount < 1 || data.cargo_amount > 1000)) {
        field = 'cargo_amount';
    }
    if (field) {
        return refuse(state, path, field);
    }
    const now = Date.now();
    const order = feed.publish(feedOrder(platform.publishAreas, auth.user, {
        ...data, order_type: 2, order_time: stamp(now + 3600 * 1000), km: 0,
        cargo_type: data.cargo_type || 1,
    }), now);
    state.orders.push({ kind: 'cargo', order_id: order.order_id, data });
    return ok({ order_id: String(order.order_id), Message: '下单成功' });
}

function specialOffer({ data, auth, platform }) {
    const state = platform.publish;
    const path = '/specialoffer';
    if (!isObject(data)) {
        return refuse(state, path, 'data');
    }
    let field = badField(data, OFFER_FIELDS);
    if (!field && ![2, 3].includes(data.offer_type)) {
        field = 'offer_type';
    }
    if (!field) {
        field = badField(data, data.offer_type === 3 ? WHOLE_TRUCK_FIELDS : GOODS_FIELDS);
    }
    if (!field && (data.from_no <= 0 || data.to_no <= 0 || data.from_no === data.to_no)) {
        field = data.from_no <= 0 ? 'from_no' : 'to_no';
    }
    if (!field && (data.price < 10 || data.price > 50000)) {
        field = 'price';
    }
    if (!field && (data.avaliable_hours < 1 || data.avaliable_hours > 24)) {
        field = 'avaliable_hours';
    }
    if (!field && (data.total_vcoin_count < 0 || data.total_vcoin_count > 1000)) {
        field = 'total_vcoin_count';
    }
    if (field) {
        return refuse(state, path, field);
    }
    const balance = auth.user.vcoin_count;
    const shortfall = data.total_vcoin_count - balance;
    if (shortfall > 0 && data.need_vcoin_count !== shortfall) {
        // the question: the re-send that carries this amount is the user's yes
        return ok({
            publish_status: 2,
            need_vcoin_count: shortfall,
            display_msg: `您的Vcoin余额为${balance}个，还差${shortfall}个，确认后将从下次充值中扣除，是否继续发布？`,
        });
    }
    auth.user.vcoin_count = Math.max(0, balance - data.total_vcoin_count);
    const offer = { offer_id: state.nextOfferId++, user_id: auth.user.user_id, ...data };
    state.offers.push(offer);
    return ok({ publish_status: 1, need_vcoin_count: 0, display_msg: '特价求货信息发布成功' });
}

// The map service's input tips (its own protocol: texts, and [] for "nothing").
function inputTips({ query, platform }) {
    const index = platform.publishAreas;
    if (query.get('key') !== platform.publish.mapKey) {
        return ok({ status: '0', info: 'INVALID_USER_KEY', infocode: '10001' });
    }
    const keywords = (query.get('keywords') || '').trim();
    const city = index.findCity(query.get('city') || '');
    if (!keywords || !city) {
        return ok({ status: '1', count: '0', info: 'OK', infocode: '10000', tips: [] });
    }
    const municipality = index.isMunicipality(city.code);
    const province = municipality ? city : index.byCode.get(city.parentId);
    const districts = index.children.get(city.code) || [];
    const prefix = provinceText(province ? province.name : '', municipality) + (municipality ? '' : cityText(city.name));
    let names = TIP_PLACES.map((p) => city.name + p).filter((n) => n.includes(keywords));
    if (names.length === 0) {
        names = [keywords + '物流园', keywords + '路', keywords + '站'];
    }
    const tips = names.map((name, i) => {
        const d = districts.length ? districts[i % districts.length] : null;
        const lon = (d ? d.lon : city.lon) + 0.011 * (i + 1);
        const lat = (d ? d.lat : city.lat) + 0.007 * (i + 1);
        return {
            id: `B0${city.code}${String(i).padStart(3, '0')}`,
            name,
            district: prefix + (d ? d.name : ''),
            adcode: i === 1 ? [] : String(d ? d.code : city.code),
            location: `${lon.toFixed(6)},${lat.toFixed(6)}`,
            address: [],
            typecode: '150200',
        };
    });
    // A bus line: the service lists it without a position.
    tips.push({ id: [], name: keywords + '公交线路', district: prefix, adcode: String(city.code), location: [],
        address: [], typecode: '' });
    return ok({ status: '1', count: String(tips.length), info: 'OK', infocode: '10000', tips });
}

// ---- the module ------------------------------------------------------------------------------

function init(platform, options) {
    platform.publish = {
        orders: [],
        offers: [],
        refused: [],
        lineRequests: [],
        matchOverride: {},
        friendLimit: null,
        lineTruckLimit: null,
        nextMatchId: 900001,
        nextOfferId: 5001,
        mapKey: options.mapKey || process.env.KV_MAP_KEY || DEFAULT_MAP_KEY,
    };
    platform.publishAreas = areaIndex(platform.areas);
}

const routes = [
    ['/order/truckorders', { method: 'POST', auth: true, data: true, handler: truckOrder }],
    ['/order/cargoorders', { method: 'POST', auth: true, data: true, handler: cargoOrder }],
    ['/specialoffer', { method: 'POST', auth: true, data: true, handler: specialOffer }],
    ['/order/truckorders/match', { method: 'POST', auth: true, data: true, handler: truckMatch }],
    ['/order/truckorders/friend', { method: 'POST', auth: true, data: true, handler: friendTrucks }],
    ['/v3/assistant/inputtips', { method: 'GET', auth: false, data: false, handler: inputTips }],
];
for (const line of LINES) {
    for (const leave of ['true', 'false']) {
        routes.push([`/official/lineInfo/${line.line_id}/${leave}`,
            { method: 'POST', auth: true, data: false, handler: officialLineInfo(line, leave) }]);
    }
}

const control = {
    // {"official":bool, "vcoin":n, "match":{...}, "friends":n|null, "lineTrucks":n|null}
    'POST /__control/publish': (platform, data) => {
        const state = platform.publish;
        if (!isObject(data)) {
            return { status: 400, json: { error: 'body must be an object' } };
        }
        const demo = platform.accounts.findUser('13800138000');
        if ('official' in data) {
            demo.is_official_user = Boolean(data.official);
        }
        if ('vcoin' in data) {
            if (!Number.isInteger(data.vcoin) || data.vcoin < 0) {
                return { status: 400, json: { error: 'vcoin must be a whole number' } };
            }
            demo.vcoin_count = data.vcoin;
        }
        if ('match' in data) {
            state.matchOverride = isObject(data.match) ? data.match : {};
        }
        if ('friends' in data) {
            state.friendLimit = Number.isInteger(data.friends) ? data.friends : null;
        }
        if ('lineTrucks' in data) {
            state.lineTruckLimit = Number.isInteger(data.lineTrucks) ? data.lineTrucks : null;
        }
        return { status: 200, json: { ok: true } };
    },
    'GET /__control/publish': (platform) => {
        const s = platform.publish;
        return { status: 200, json: { orders: s.orders, offers: s.offers, refused: s.refused,
            lineRequests: s.lineRequests } };
    },
};

// Driver and truck pictures of the picture host; "missing" is not there.
function web(method, url) {
    const m = /^\/truckpic\/([A-Za-z0-9_]+)\.png$/.exec(url.pathname);
    if (method !== 'GET' || !m) {
        return null;
    }
    if (m[1] === 'missing') {
        return { status: 404, type: null, body: Buffer.alloc(0) };
    }
    const n = [...m[1]].reduce((a, c) => a + c.charCodeAt(0), 0);
    return { status: 200, type: 'image/png', body: makePng(96, 96, [60 + n % 150, 110 + n % 90, 160 + n % 80]) };
}

module.exports = { routes, control, web, init, LINES, FRIENDS, DEFAULT_MAP_KEY };
