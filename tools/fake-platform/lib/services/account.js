'use strict';
// The account area: the identity-card check, the daily red packet, the business scope,
// and the web pages the client's browsers show (the module pages behind the one-time
// pass, a pop-up page, a link that cannot be loaded).

const cipher = require('../cipher');

const MSG_BAD_REQUEST = '请求参数错误';
const ID_CHECK_COST = 40;

const ok = (json) => ({ status: 200, json });
const refuse = (message) => ({ status: 400, json: { Message: message } });
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// Name and number pairs the public-security database knows.
const KNOWN_PEOPLE = new Map([
    ['张三丰', '110101199003074518'],
    ['李秀英', '44030619851212003X'],
    ['赵敏', '110101800101123'],
]);

const ID_CARD_RE = /^(\d{15}|\d{17}[\dXx])$/;

function idCardVerify({ data, auth, state }) {
    if (!isObject(data) || typeof data.user_name !== 'string' || typeof data.id_card_no !== 'string' ||
        typeof data.contact !== 'string' || !Number.isInteger(data.user_id)) {
        return refuse(MSG_BAD_REQUEST);
    }
    const s = state.account;
    if (!ID_CARD_RE.test(data.id_card_no)) {
        return ok({ ErrorCode: 4, Message: '身份证号码格式不正确，请核对后重新输入' });
    }
    if (auth.user.vcoin_count < ID_CHECK_COST) {
        return ok({ ErrorCode: 3, Message: `您的Vcoin余额不足（剩余${auth.user.vcoin_count}），每次验证需要${ID_CHECK_COST}Vcoin` });
    }
    auth.user.vcoin_count -= ID_CHECK_COST;
    s.idChecks += 1;
    const known = KNOWN_PEOPLE.get(data.user_name);
    const passed = known !== undefined && known.toUpperCase() === data.id_card_no.toUpperCase();
    return ok(passed ? { ErrorCode: 1, Message: '认证通过' } : { ErrorCode: 2, Message: '姓名与身份证号不一致' });
}

function today(now = new Date()) {
    const pad = (n) => String(n).padStart(2, '0');
    return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

// Once per day and account; the tests reset it.
function dailyRedBag({ auth, state }) {
    const s = state.account;
    const key = `${auth.user.user_id}:${today()}`;
    if (s.redBagTaken.has(key) || s.redBag.vcoin_count <= 0) {
        return ok({ name: '', vcoin_count: 0 });
    }
    s.redBagTaken.add(key);
    auth.user.vcoin_count += s.redBag.vcoin_count > 0 ? s.redBag.vcoin_count : 0;
    return ok({ name: s.redBag.name, vcoin_count: s.redBag.vcoin_count });
}

function bizScope({ auth }) {
    return ok({ biz_scope: auth.user.biz_scope, biz_scope_names: auth.user.biz_scope_names });
}

// ---- web pages -----------------------------------------------------------------

const HTML = 'text/html; charset=utf-8';

const escapeHtml = (text) => String(text).replace(/[&<>"']/g,
    (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);

// An address nothing listens on: loading it fails at once. Its query holds markup,
// so the client's error page shows whether it escapes what it repeats.
const UNREACHABLE_URL = 'http://127.0.0.1:1/fail.htm?from=<b>&note="x"';

function page(title, paragraphs, links) {
    const body = paragraphs.map((p) => `<p>${escapeHtml(p)}</p>`).join('') +
        links.map(([text, href, target]) =>
            `<a href="${escapeHtml(href)}"${target ? ` target="${target}"` : ''}>${escapeHtml(text)}</a><br>`).join('');
    const html = `<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>${escapeHtml(title)}</title></head>` +
        `<body><h1>${escapeHtml(title)}</h1>${body}</body></html>\n`;
    return { status: 200, type: HTML, body: Buffer.from(html, 'utf8') };
}

const COMMON_LINKS = [
    ['在新窗口中打开', '/web/popup.htm', '_blank'],
    ['联系客服', 'tel:4006005656'],
    ['退出登录', 'vtapp:logout'],
    ['打不开的页面', UNREACHABLE_URL],
];

const MODULE_PAGES = {
    '/truckweb/truckmap': ['Vantrel车场', ['在地图上查看附近的空车与车源。'],
        [['车辆详情', '/truckweb/truckmap/detail?id=1']]],
    '/truckweb/mytrucks': ['我的熟车', ['常合作的车辆与司机，一键派单。'],
        [['导出我的专属车模板', 'vtapp:template']]],
    '/MyOrder/Open': ['我的订单', ['进行中的订单与历史订单。'], [['订单详情', '/MyOrder/Detail?id=100001']]],
};

// The session named by the page's "code" parameter (encrypted token and one-time pass), or null.
function sessionOfCode(platform, url) {
    const code = url.searchParams.get('code');
    if (!code) {
        return null;
    }
    const r = cipher.decryptJson(platform.key, code);
    if (!r.ok || !isObject(r.value) || typeof r.value.token !== 'string') {
        return null;
    }
    const entry = platform.accounts.sessions.get(r.value.token);
    if (!entry || r.value.otp !== entry.session.otp) {
        return null;
    }
    return entry;
}

function web(method, url, platform) {
    if (method !== 'GET') {
        return null;
    }
    const pathName = url.pathname;
    const known = MODULE_PAGES[pathName];
    if (known) {
        const entry = sessionOfCode(platform, url);
        if (!entry) {
            return page('登录已失效', ['您的登录信息已失效，请重新登录。'], [['重新登录', 'vtapp:logout']]);
        }
        const [title, paragraphs, links] = known;
        return page(title, [`${entry.user.user_name}，您好。`, ...paragraphs], [...links, ...COMMON_LINKS]);
    }
    if (pathName === '/truckweb/truckmap/detail' || pathName === '/MyOrder/Detail') {
        return page('详情', [`编号 ${url.searchParams.get('id') || ''}`], [['返回', '/web/popup.htm']]);
    }
    if (pathName === '/web/popup.htm') {
        return page('物流Vantrel 弹出页', ['这是一个在新窗口中打开的页面。'], []);
    }
    if (pathName === '/') {
        return page('摩维尔', ['摩维尔汽车服务。'], [['联系客服', 'tel:4006005656']]);
    }
    return null;
}

// ---- state and control ------------------------------------------------------------

// No packet until a test (or the run command) names one: other areas' tests sign in
// without a pop-up in front of their windows.
const DEFAULT_RED_BAG = { name: 'Vcoin', vcoin_count: 0 };
// Profile members the tests may replace that are not kept on the user record.
const PROFILE_ONLY = ['certimg1', 'certimg2'];
const USER_FIELDS = { user_type: 'int', org_name: 'text', org_address: 'text', id_card_no: 'text',
    vcoin_count: 'int', biz_scope: 'text', biz_scope_names: 'text' };

function init(platform) {
    platform.state.account = {
        idChecks: 0,
        redBag: { ...DEFAULT_RED_BAG },
        redBagTaken: new Set(),
    };
}

const demoUser = (platform, data) => platform.accounts.findUser(
    isObject(data) && typeof data.phone === 'string' ? data.phone : '13800138000');

const control = {
    // {"reset":true} forgets who took today's packet; "name" and "vcoin_count" set the next one
    // (a vcoin_count of 0, the start value, gives no packet at all).
    'POST /__control/redbag': (platform, data) => {
        const s = platform.state.account;
        if (!isObject(data)) {
            return { status: 400, json: { error: 'body must be an object' } };
        }
        if (data.reset) {
            s.redBagTaken.clear();
        }
        if (data.name !== undefined) {
            s.redBag.name = data.name;
        }
        if (data.vcoin_count !== undefined) {
            s.redBag.vcoin_count = data.vcoin_count;
        }
        return { status: 200, json: { redBag: s.redBag, taken: s.redBagTaken.size } };
    },
    // Replaces members of a user's profile ("phone" chooses the user; the demo user by default).
    'POST /__control/profile': (platform, data) => {
        const user = demoUser(platform, data);
        if (!user || !isObject(data)) {
            return { status: 400, json: { error: 'needs an object and a known phone' } };
        }
        for (const [k, v] of Object.entries(data)) {
            if (k === 'phone') {
                continue;
            }
            if (PROFILE_ONLY.includes(k)) {
                user.profileOverrides = { ...(user.profileOverrides || {}), [k]: v };
            } else if (USER_FIELDS[k] === 'int' ? Number.isInteger(v) : USER_FIELDS[k] === 'text' && typeof v === 'string') {
                user[k] = v;
            } else {
                return { status: 400, json: { error: `cannot set ${k}` } };
            }
        }
        return { status: 200, json: { vcoin_count: user.vcoin_count, user_type: user.user_type } };
    },
    'GET /__control/account': (platform) => {
        const s = platform.state.account;
        const user = demoUser(platform, null);
        return { status: 200, json: { idChecks: s.idChecks, redBagTaken: s.redBagTaken.size, vcoin_count: user.vcoin_count } };
    },
};

const routes = [
    ['/tool/idcardverify', { method: 'POST', auth: true, data: true, handler: idCardVerify }],
    ['/act/dailyredbag', { method: 'GET', auth: true, data: false, handler: dailyRedBag }],
    ['/profile/bizscope', { method: 'GET', auth: true, data: false, handler: bizScope }],
];

module.exports = { routes, web, control, init, KNOWN_PEOPLE, UNREACHABLE_URL, ID_CHECK_COST };
