'use strict';
// The less-than-truckload line directory: "social/firms/search" pages through the line
// operators (firms with a manager, a phone, routes and two certificate pictures), filtered
// by departure and arrival area and by a search text.

const { createRng } = require('../rng');
const { areaCovers } = require('../feed');

const MSG_BAD_REQUEST = '请求参数错误';
const isInt = Number.isInteger;
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const ok = (json) => ({ status: 200, json });
const refuse = (message) => ({ status: 400, json: { Message: message } });

const HUBS = [120000, 350000, 370000, 420000, 270100, 270300, 190100, 180100, 180500, 230100, 240100, 250100, 300100];
const SURNAMES = ['王', '李', '张', '刘', '陈', '杨', '赵', '黄', '周', '吴', '徐', '孙'];
const GIVEN = ['建国', '海涛', '红梅', '志强', '丽娟', '伟', '明', '静', '磊', '芳'];
const BRANDS = ['顺通', '安达', '宏远', '捷运', '恒泰', '畅行', '鑫诚', '速达', '众合', '天成'];
const FIRST_LINE_ID = 20001;

// Two areas overlap when either covers the other.
const overlaps = (a, b) => areaCovers(a, b) || areaCovers(b, a);

function areaName(areas, code) {
    const a = areas.find((x) => x.code === code);
    return a ? a.name : String(code);
}

function makeLine(areas, id, routes, rng) {
    const from = areaName(areas, routes[0][0]);
    const name = rng.pick(SURNAMES) + rng.pick(GIVEN);
    const names = routes.map(([f, t]) => `${areaName(areas, f)}-${areaName(areas, t)}`);
    return {
        id,
        name,
        phone: '13' + rng.digits(9),
        user_type: 3,
        org_name: `${from}${rng.pick(BRANDS)}零担专线`,
        order_count: rng.int(0, 500),
        bid_count: rng.int(0, 300),
        praise_count: rng.int(0, 200),
        biz_scope: '#' + routes.map(([f, t]) => `${f}-${t}`).join('#') + '#',
        biz_scope_names: '#' + names.join('#') + '#',
        org_address: `${from}市物流园${rng.int(1, 30)}号库`,
        biz_display_names: '#' + names.slice(0, 2).join('#'),
        tag: '',
        vip_level: rng.int(0, 3) === 0 ? 1 : 0,
        routes,
        // for the firm profile of the same operator ("social/firms"): paths on the picture host
        cert_paths: [`/cert/${id}_1.png`, `/cert/${id}_2.png`],
    };
}

// The demo directory: every line runs from Beijing to a hub, every fourth also within Beijing.
function makeDirectory(areas, count = 60, seed = 7) {
    const rng = createRng(seed);
    const lines = [];
    for (let i = 0; i < count; i++) {
        const routes = [[120000, HUBS[i % HUBS.length]]];
        if (i % 4 === 0) {
            routes.push([120000, 120000]);
        }
        if (i % 5 === 0) {
            routes.push([rng.pick(HUBS), rng.pick(HUBS)]);
        }
        const unique = routes.filter((r, k) => routes.findIndex((q) => q[0] === r[0] && q[1] === r[1]) === k);
        lines.push(makeLine(areas, FIRST_LINE_ID + i, unique, rng));
    }
    return lines;
}

// count lines all on one route (tests choose the total).
function makeUniform(areas, count, from, to) {
    const rng = createRng(11);
    const lines = [];
    for (let i = 0; i < count; i++) {
        lines.push(makeLine(areas, FIRST_LINE_ID + i, [[from, to]], rng));
    }
    return lines;
}

const toWire = ({ routes, cert_paths: certPaths, ...line }) => line;

function search({ data, platform }) {
    if (!isObject(data) || !isInt(data.page) || data.page < 1 || !isInt(data.pagesize) || data.pagesize < 1 ||
        !isObject(data.Data) || !isInt(data.Data.from_no) || !isInt(data.Data.to_no) ||
        ('firm_name' in data.Data && typeof data.Data.firm_name !== 'string')) {
        return refuse(MSG_BAD_REQUEST);
    }
    const { from_no: fromNo, to_no: toNo, firm_name: text } = data.Data;
    const matches = platform.lines.filter((l) => l.routes.some(([f, t]) => overlaps(fromNo, f) && overlaps(toNo, t)) &&
        (!text || l.org_name.includes(text) || l.name.includes(text) || l.phone.includes(text)));
    const start = (data.page - 1) * data.pagesize;
    return ok({
        page_size: data.pagesize,
        items: matches.slice(start, start + data.pagesize).map(toWire),
        total: matches.length,
    });
}

module.exports = {
    init(platform) {
        // Shared with the firm details of the information hall: the lines' operators are firms.
        platform.lines = makeDirectory(platform.areas);
    },
    routes: [
        ['/social/firms/search', { method: 'POST', auth: true, data: true, handler: search }],
    ],
    control: {
        // { count, from_no, to_no }: that many lines on one route; {} restores the demo directory.
        'POST /__control/lines': (platform, data) => {
            if (data.count === undefined) {
                platform.lines = makeDirectory(platform.areas);
            } else {
                if (!isInt(data.count) || data.count < 0 || data.count > 10000) {
                    return { status: 400, json: { error: 'count must be an integer from 0 to 10000' } };
                }
                platform.lines = makeUniform(platform.areas, data.count,
                    isInt(data.from_no) ? data.from_no : 120000, isInt(data.to_no) ? data.to_no : 120000);
            }
            return { json: { total: platform.lines.length, first_id: FIRST_LINE_ID } };
        },
    },
    makeDirectory,
};
