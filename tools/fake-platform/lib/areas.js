'use strict';
// The area list shared with the client's area table: resources/area/areas.tsv.
// Lines: code, name, type (1 province/municipality, 2 city, 3 district), parent code,
// longitude, latitude, tab-separated; '#' starts a comment line.

const fs = require('fs');
const path = require('path');

const DEFAULT_FILE = path.join(__dirname, '..', '..', '..', 'resources', 'area', 'areas.tsv');
const MUNICIPALITIES = new Set([12, 35, 37, 42]);
// Province parts the pickers never offer.
const HIDDEN_PROVINCES = new Set([43, 44, 45]);

// Used when the list is absent: the codes the client's table uses for these places.
const BUILTIN = [
    [120000, '北京', 1, 0, 116.405285, 39.904989],
    [350000, '天津', 1, 0, 117.190182, 39.125596],
    [370000, '上海', 1, 0, 121.472644, 31.231706],
    [420000, '重庆', 1, 0, 106.504962, 29.533155],
    [270000, '广东', 1, 0, 113.280637, 23.125178],
    [270100, '广州', 2, 270000, 113.280637, 23.125178],
    [270300, '深圳', 2, 270000, 114.085947, 22.547],
    [190000, '浙江', 1, 0, 120.153576, 30.287459],
    [190100, '杭州', 2, 190000, 120.153576, 30.287459],
    [180000, '江苏', 1, 0, 118.767413, 32.041544],
    [180100, '南京', 2, 180000, 118.767413, 32.041544],
    [180500, '苏州', 2, 180000, 120.619585, 31.299379],
    [230000, '山东', 1, 0, 117.000923, 36.675807],
    [230100, '济南', 2, 230000, 117.000923, 36.675807],
    [240000, '河南', 1, 0, 113.665412, 34.757975],
    [240100, '郑州', 2, 240000, 113.665412, 34.757975],
    [250000, '湖北', 1, 0, 114.298572, 30.584355],
    [250100, '武汉', 2, 250000, 114.298572, 30.584355],
    [300000, '四川', 1, 0, 104.065735, 30.659462],
    [300100, '成都', 2, 300000, 104.065735, 30.659462],
].map(([code, name, type, parentId, lon, lat]) => ({ code, name, type, parentId, lon, lat }));

// The busy freight hubs get most of the demo traffic.
const HUB_CODES = new Set([120000, 350000, 370000, 420000, 270100, 270300, 190100, 180100, 180500,
    230100, 240100, 250100, 300100]);

function parseTsv(text) {
    const areas = [];
    for (const raw of text.split(/\r?\n/)) {
        const line = raw.replace(/^\uFEFF/, '');
        if (line.trim() === '' || line.startsWith('#')) {
            continue;
        }
        const f = line.split('\t');
        if (f.length < 6) {
            continue;
        }
        const code = parseInt(f[0], 10);
        const type = parseInt(f[2], 10);
        const parentId = parseInt(f[3], 10);
        const lon = parseFloat(f[4]);
        const lat = parseFloat(f[5]);
        if (!Number.isInteger(code) || !f[1] || !Number.isInteger(type)) {
            continue;
        }
        areas.push({
            code,
            name: f[1].trim(),
            type,
            parentId: Number.isInteger(parentId) ? parentId : 0,
            lon: Number.isFinite(lon) ? lon : 0,
            lat: Number.isFinite(lat) ? lat : 0,
        });
    }
    return areas;
}

// { areas, source }: the list from the file when it holds any area, else the built-in one.
function loadAreas(file) {
    const target = file || DEFAULT_FILE;
    try {
        const areas = parseTsv(fs.readFileSync(target, 'utf8'));
        if (areas.length > 0) {
            return { areas, source: target };
        }
    } catch (e) {
        // fall through to the built-in list
    }
    return { areas: BUILTIN.map((a) => ({ ...a })), source: 'builtin' };
}

function isMunicipality(code) {
    return MUNICIPALITIES.has(Math.floor(code / 10000));
}

// Places an order can start or end at: every city, and a municipality itself when the
// list gives it no cities. Each place carries its display name and coordinates.
function orderPlaces(areas) {
    const byCode = new Map(areas.map((a) => [a.code, a]));
    const withCities = new Set(areas.filter((a) => a.type === 2).map((a) => Math.floor(a.code / 10000)));
    const places = [];
    for (const a of areas) {
        const prov = Math.floor(a.code / 10000);
        if (HIDDEN_PROVINCES.has(prov) || a.code <= 0) {
            continue;
        }
        let name;
        if (a.type === 2) {
            const parent = byCode.get(a.parentId) || byCode.get(prov * 10000);
            name = parent && !isMunicipality(a.code) ? parent.name + a.name : a.name;
        } else if (a.type === 1 && isMunicipality(a.code) && !withCities.has(prov)) {
            name = a.name;
        } else {
            continue;
        }
        places.push({
            code: a.code,
            name,
            shortName: a.name,
            lon: a.lon,
            lat: a.lat,
            hub: HUB_CODES.has(a.code),
        });
    }
    return places;
}

module.exports = { DEFAULT_FILE, BUILTIN, parseTsv, loadAreas, orderPlaces, isMunicipality };
