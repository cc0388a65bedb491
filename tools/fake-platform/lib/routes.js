'use strict';
// The REST service: one handler per path. Handlers get the decrypted request data and the
// caller's session and answer { status, json }.

const crypto = require('crypto');
const { orderToWire } = require('./feed');

const MSG_BAD_REQUEST = '请求参数错误';
const MSG_BAD_PHONE = '手机号码格式不正确';

const ok = (json) => ({ status: 200, json });
const refuse = (message) => ({ status: 400, json: { Message: message } });
const isInt = Number.isInteger;
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

function authVerify({ data, accounts }) {
    if (!isObject(data) || typeof data.CommonStr !== 'string') {
        return refuse(MSG_BAD_REQUEST);
    }
    if (!accounts.isPhone(data.CommonStr)) {
        return refuse(MSG_BAD_PHONE);
    }
    return ok({ Message: '验证码已发送，请注意查收短信' });
}

function authSession({ data, accounts, ip }) {
    if (!isObject(data) || typeof data.phone !== 'string' || !isInt(data.verify_type) ||
        !isInt(data.login_type) || typeof data.app_version !== 'string' || !isInt(data.app_id)) {
        return refuse(MSG_BAD_REQUEST);
    }
    if (!accounts.isPhone(data.phone)) {
        return refuse(MSG_BAD_PHONE);
    }
    let user;
    if (data.verify_type === 0) {
        if (!isInt(data.verify)) {
            return refuse(MSG_BAD_REQUEST);
        }
        if (!accounts.isSmsCode(data.verify)) {
            return refuse('验证码错误');
        }
        user = accounts.userForSms(data.phone);
    } else if (data.verify_type === 1) {
        if (typeof data.verify !== 'string') {
            return refuse(MSG_BAD_REQUEST);
        }
        user = accounts.findUser(data.phone);
        if (!user) {
            return refuse('该手机号尚未注册，请使用短信验证码登录');
        }
        if (user.password === '') {
            return refuse('该账号未设置密码，请使用短信验证码登录');
        }
        if (data.verify !== user.password) {
            return refuse('密码错误');
        }
    } else {
        return refuse(MSG_BAD_REQUEST);
    }
    return ok({ ...accounts.openSession(user, data.login_type, ip) });
}

function authOtp({ data, auth }) {
    if (!isObject(data) || !isInt(data.user_id) || typeof data.token !== 'string') {
        return refuse(MSG_BAD_REQUEST);
    }
    if (data.user_id !== auth.session.user_id || data.token !== auth.session.token) {
        return refuse('登录信息不一致，请重新登录');
    }
    auth.session.otp = crypto.randomBytes(4).toString('hex');
    return ok({ otp: auth.session.otp });
}

function profile({ auth, accounts, host }) {
    return ok(accounts.profile(auth.user, auth.session.token, host));
}

function profileUserPass({ data, auth }) {
    if (!isObject(data) || typeof data.CommonStr !== 'string') {
        return refuse(MSG_BAD_REQUEST);
    }
    if (!/^[A-Za-z0-9]{6,16}$/.test(data.CommonStr)) {
        return refuse('密码须为6到16位数字与字母组合');
    }
    auth.user.password = data.CommonStr;
    auth.session.IsLoginPass = true;
    return ok({ Message: '密码设置成功' });
}

function sysViews({ accounts, host }) {
    const items = accounts.advertisements(host);
    return ok({ count: items.length, items });
}

const HW_TEXTS = ['os_name', 'os_version', 'comp_os_version', 'cpu_name', 'cpu_processor_id',
    'cpu_serial_number', 'network_mac'];
const HW_INTS = ['screen_width', 'screen_height', 'cpu_num', 'cpu_clock_speed', 'memory_capacity'];

function hardwareInfo({ data, auth, state }) {
    if (!isObject(data) || HW_TEXTS.some((k) => typeof data[k] !== 'string') ||
        HW_INTS.some((k) => !isInt(data[k])) || typeof data.display_size !== 'number') {
        return refuse('硬件信息不完整');
    }
    const disks = ['disk_serial_number', 'disk_signature'].filter((k) => k in data);
    if (disks.length !== 1 || typeof data[disks[0]] !== 'string') {
        return refuse('硬件信息不完整');
    }
    state.hardware.set(auth.session.user_id, data);
    return ok({});
}

// to_no: a text of comma-joined codes ("0" for the whole country) or the number 0.
function parseToNo(v) {
    if (isInt(v) && v >= 0) {
        return v === 0 ? [] : [v];
    }
    if (typeof v !== 'string') {
        return null;
    }
    const parts = v.split(',').map((p) => p.trim());
    if (parts.some((p) => !/^\d{1,6}$/.test(p))) {
        return null;
    }
    const codes = parts.map(Number);
    return codes.includes(0) ? [] : codes;
}

function orderSearch({ data, feed }) {
    if (!isObject(data) || !isInt(data.before_order_id) || data.before_order_id < 0 ||
        !(data.need_after === 0 || data.need_after === 1) || !isInt(data.from_no) || data.from_no < 0) {
        return refuse(MSG_BAD_REQUEST);
    }
    const toCodes = parseToNo(data.to_no);
    if (toCodes === null) {
        return refuse(MSG_BAD_REQUEST);
    }
    const page = feed.search({
        beforeOrderId: data.before_order_id,
        needAfter: data.need_after,
        fromNo: data.from_no,
        toCodes,
    });
    return ok({ count: page.length, items: page.map(orderToWire) });
}

function orderStatus({ data, feed }) {
    if (!isObject(data) || typeof data.order_ids !== 'string') {
        return refuse(MSG_BAD_REQUEST);
    }
    const ids = data.order_ids.split(',').map((p) => p.trim()).filter((p) => p !== '');
    if (ids.some((p) => !/^\d+$/.test(p))) {
        return refuse(MSG_BAD_REQUEST);
    }
    const reply = {};
    for (const p of ids) {
        const order = feed.get(Number(p));
        reply[String(Number(p))] = order ? order.order_status : 0;
    }
    return ok(reply);
}

// path → { method, auth (needs a session), data (needs request data), handler }
const ROUTES = new Map([
    ['/auth/verify', { method: 'POST', auth: false, data: true, handler: authVerify }],
    ['/auth/session', { method: 'POST', auth: false, data: true, handler: authSession }],
    ['/auth/otp', { method: 'POST', auth: true, data: true, handler: authOtp }],
    ['/auth/hardwareinfo', { method: 'POST', auth: true, data: true, handler: hardwareInfo }],
    ['/profile', { method: 'GET', auth: true, data: false, handler: profile }],
    ['/profile/userpass', { method: 'PUT', auth: true, data: true, handler: profileUserPass }],
    ['/sys/views', { method: 'GET', auth: true, data: false, handler: sysViews }],
    ['/order/search', { method: 'POST', auth: true, data: true, handler: orderSearch }],
    ['/order/truckorders/status', { method: 'POST', auth: true, data: true, handler: orderStatus }],
]);

module.exports = { ROUTES, parseToNo };
