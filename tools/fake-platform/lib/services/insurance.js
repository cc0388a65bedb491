'use strict';
// Cargo insurance: rates per route, cargo class and insurance type; policy creation; payment
// from the user's wallet (a balance that runs out); the paged policy list, one policy's
// details and the wallet balance.

const { stamp } = require('../timefmt');

const MSG_BAD_REQUEST = '请求参数错误';
const isInt = Number.isInteger;
const isNum = (v) => typeof v === 'number' && Number.isFinite(v);
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const ok = (json) => ({ status: 200, json });
const refuse = (message) => ({ status: 400, json: { Message: message } });

const CARGO = { 1: '一类货品', 2: '二类货品(加费50%)' };
const TYPES = { 1: '基本险', 2: '综合险', 3: '综合险附加盗窃' };
const BASE_RATE = { 1: 0.0003, 2: 0.0005, 3: 0.0008 };
// Provinces with a surcharge: 云南, 贵州, 四川 20%; 海南, 西藏 50%.
const SURCHARGE = { 32: 0.2, 31: 0.2, 30: 0.2, 29: 0.5, 33: 0.5 };
const DEFAULTS = { balance: 1000, policies: 45, pageSize: 20 };
const FIRST_SERIAL = 70001;

function areaName(platform, code) {
    const a = platform.areas.find((x) => x.code === code);
    return a ? a.name : '';
}

function rateOf(cargo, type, fromNo, toNo) {
    const extra = Math.max(SURCHARGE[Math.floor(fromNo / 10000)] || 0, SURCHARGE[Math.floor(toNo / 10000)] || 0);
    return Math.round(BASE_RATE[type] * (cargo === 2 ? 1.5 : 1) * (1 + extra) * 1e7) / 1e7;
}

function rateText(rate) {
    return `${(rate * 100).toFixed(3).replace(/0+$/, '').replace(/\.$/, '')}%`;
}

function makePolicy(platform, st, fields) {
    const serial = st.nextSerial++;
    const rate = rateOf(fields.insurance_cargo_type, fields.insurance_type, fields.from_no, fields.to_no);
    return {
        serial_no: serial,
        task_id: fields.task_id || 0,
        insurance_cargo_type: fields.insurance_cargo_type,
        insurance_cargo_type_des: CARGO[fields.insurance_cargo_type],
        insurance_type: fields.insurance_type,
        insurance_type_des: TYPES[fields.insurance_type],
        from_city_code: Math.floor(fields.from_no / 100) * 100,
        to_city_code: Math.floor(fields.to_no / 100) * 100,
        rate,
        rate_des: rateText(rate),
        premium: fields.premium,
        amount: Math.round(fields.amount),
        car_no: fields.car_no,
        cargo_amount: fields.cargo_amount,
        invoice_no: fields.invoice_no,
        status: fields.status || 0,
        poliy_no: fields.poliy_no || '',
        createtime: fields.createtime || stamp(Date.now()),
        user_id: fields.user_id,
        from_no: fields.from_no,
        to_no: fields.to_no,
        from_name: areaName(platform, fields.from_no),
        to_name: areaName(platform, fields.to_no),
    };
}

function resetState(platform, opts = {}) {
    const st = {
        balance: isNum(opts.balance) ? opts.balance : DEFAULTS.balance,
        pageSize: isInt(opts.pageSize) && opts.pageSize > 0 ? opts.pageSize : DEFAULTS.pageSize,
        emptyPagesFrom: isInt(opts.emptyPagesFrom) ? opts.emptyPagesFrom : 0,
        totalOverride: isInt(opts.total) ? opts.total : null,
        nextSerial: FIRST_SERIAL,
        policies: [],
        payments: [],
    };
    const count = isInt(opts.policies) ? opts.policies : DEFAULTS.policies;
    // local times as the service writes them, whatever the machine's zone
    const t0 = Date.UTC(2016, 4, 12, 10, 23, 45);
    const at = (ms) => new Date(ms).toISOString().replace('T', ' ').slice(0, 19);
    for (let i = 0; i < count; i++) {
        const type = (i % 3) + 1;
        st.policies.push(makePolicy(platform, st, {
            insurance_cargo_type: (i % 2) + 1, insurance_type: type, from_no: 120000, to_no: 370000,
            amount: (i + 1) * 10000, premium: 10 + i, car_no: `京A${String(10000 + i)}`, cargo_amount: `${i + 1}箱`,
            invoice_no: `YD${String(900000 + i)}`, status: i % 5, poliy_no: i % 7 === 3 ? '' : `PHC${2016000 + i}`,
            createtime: at(t0 + i * 3600 * 1000), user_id: 10001,
        }));
    }
    platform.state.insurance = st;
    return st;
}

const own = (st, auth) => st.policies.filter((p) => p.user_id === auth.user.user_id);

function rate({ data }) {
    if (!isObject(data) || ![1, 2].includes(data.insurance_cargo_type) || ![1, 2, 3].includes(data.insurance_type) ||
        !isInt(data.from_no) || !isInt(data.to_no)) {
        return refuse(MSG_BAD_REQUEST);
    }
    if (data.from_no <= 0 || data.to_no <= 0) {
        return ok({ IsSuccess: false, data: 0, Message: '请选择线路' });
    }
    const r = rateOf(data.insurance_cargo_type, data.insurance_type, data.from_no, data.to_no);
    return ok({ IsSuccess: true, data: r, Message: `费率${rateText(r)}，最低保费10元` });
}

function create({ data, auth, platform }) {
    const st = platform.state.insurance;
    if (!isObject(data) || !isInt(data.task_id) || ![1, 2].includes(data.insurance_cargo_type) ||
        ![1, 2, 3].includes(data.insurance_type) || !isInt(data.from_no) || !isInt(data.to_no) ||
        !isNum(data.amount) || !isNum(data.premium) || typeof data.car_no !== 'string' ||
        typeof data.cargo_amount !== 'string' || typeof data.invoice_no !== 'string') {
        return refuse(MSG_BAD_REQUEST);
    }
    if (data.amount <= 0 || data.amount > 5000000) {
        return refuse('保险金额须在0到500万元之间');
    }
    if (data.premium < 10) {
        return refuse('保费不得低于10元');
    }
    const policy = makePolicy(platform, st, { ...data, user_id: auth.user.user_id });
    st.policies.unshift(policy);
    return ok({ serial_no: String(policy.serial_no), remaining_amount: String(st.balance) });
}

function pay({ data, auth, platform }) {
    const st = platform.state.insurance;
    if (!isObject(data) || !isInt(data.serial_no) || !isNum(data.premium)) {
        return refuse(MSG_BAD_REQUEST);
    }
    const policy = own(st, auth).find((p) => p.serial_no === data.serial_no);
    if (!policy) {
        return ok({ IsSuccess: false, Message: '保单不存在' });
    }
    if (policy.poliy_no !== '') {
        return ok({ IsSuccess: false, Message: '该保单已支付' });
    }
    if (data.premium > st.balance + 1e-9) {
        return ok({ IsSuccess: false, Message: '钱包余额不足，支付失败' });
    }
    st.balance = Math.round((st.balance - data.premium) * 100) / 100;
    policy.poliy_no = `PHC${policy.serial_no}`;
    st.payments.push({ serial_no: policy.serial_no, premium: data.premium });
    return ok({ IsSuccess: true, Message: '支付成功' });
}

function list({ data, auth, platform }) {
    const st = platform.state.insurance;
    if (!isObject(data) || !isInt(data.CommonInt) || data.CommonInt < 1) {
        return refuse(MSG_BAD_REQUEST);
    }
    const mine = own(st, auth);
    const page = data.CommonInt;
    const start = (page - 1) * st.pageSize;
    const empty = st.emptyPagesFrom > 0 && page >= st.emptyPagesFrom;
    return ok({
        items: empty ? [] : mine.slice(start, start + st.pageSize),
        total: st.totalOverride === null ? mine.length : st.totalOverride,
    });
}

function detail({ data, auth, platform }) {
    if (!isObject(data) || !isInt(data.CommonInt)) {
        return refuse(MSG_BAD_REQUEST);
    }
    const policy = own(platform.state.insurance, auth).find((p) => p.serial_no === data.CommonInt);
    return policy ? ok(policy) : refuse('保单不存在');
}

function remaining({ platform }) {
    return { status: 200, raw: String(platform.state.insurance.balance), type: 'text/plain; charset=utf-8' };
}

module.exports = {
    init(platform) {
        resetState(platform);
    },
    routes: [
        ['/insurance/rate/', { method: 'GET', auth: true, data: true, handler: rate }],
        ['/insurance/', { method: 'POST', auth: true, data: true, handler: create }],
        ['/insurance/', { method: 'GET', auth: true, data: true, handler: list }],
        ['/insurance/pay', { method: 'POST', auth: true, data: true, handler: pay }],
        ['/insurance/detail', { method: 'GET', auth: true, data: true, handler: detail }],
        ['/insurance/remaining', { method: 'GET', auth: true, data: false, handler: remaining }],
    ],
    control: {
        // { balance, policies, pageSize, emptyPagesFrom, total }: a fresh insurance state.
        'POST /__control/insurance': (platform, data) => {
            const st = resetState(platform, data);
            return { json: { balance: st.balance, policies: st.policies.length } };
        },
        // { balance }: the wallet alone, the policies and payments kept (money spent elsewhere).
        'POST /__control/insurance/wallet': (platform, data) => {
            if (!isNum(data.balance) || data.balance < 0) {
                return { status: 400, json: { error: 'balance must be a number from 0' } };
            }
            platform.state.insurance.balance = data.balance;
            return { json: { balance: data.balance } };
        },
        'GET /__control/insurance': (platform) => {
            const st = platform.state.insurance;
            return { json: { balance: st.balance, payments: st.payments, policies: st.policies.length,
                newest: st.policies[0] || null } };
        },
    },
    rateOf,
};
