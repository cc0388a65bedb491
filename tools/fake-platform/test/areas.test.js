'use strict';
// The area list behind the demo feed.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { parseTsv, loadAreas, orderPlaces, BUILTIN } = require('../lib/areas');
const h = require('./helpers');

const SAMPLE = [
    '\uFEFF# comment line',
    '# code\tname\ttype\tparent\tlon\tlat',
    '120000\t北京\t1\t0\t116.4053\t39.9050',
    '120300\t朝阳区\t3\t120000\t116.4864\t39.9215',
    '270000\t广东\t1\t0\t113.2806\t23.1252',
    '270100\t广州\t2\t270000\t113.2806\t23.1252',
    '270101\t天河区\t3\t270100\t113.36\t23.12',
    '270300\t深圳\t2\t270000\t114.0859\t22.5470',
    'broken line without tabs',
    '430000\t香港\t1\t0\t114.1734\t22.3200',
    '',
].join('\r\n');

test('the list is read with comments, blank and broken lines skipped', () => {
    const areas = parseTsv(SAMPLE);
    assert.deepEqual(areas.map((a) => a.code), [120000, 120300, 270000, 270100, 270101, 270300, 430000]);
    assert.deepEqual(areas[3], { code: 270100, name: '广州', type: 2, parentId: 270000, lon: 113.2806, lat: 23.1252 });
});

test('orders run between cities and municipalities, never the hidden provinces', () => {
    const places = orderPlaces(parseTsv(SAMPLE));
    assert.deepEqual(places.map((p) => [p.code, p.name]), [[120000, '北京'], [270100, '广东广州'], [270300, '广东深圳']]);
});

test('a missing list falls back to the built-in one', () => {
    const r = loadAreas(path.join(os.tmpdir(), 'no-such-areas.tsv'));
    assert.equal(r.source, 'builtin');
    assert.deepEqual(r.areas, BUILTIN);
    const codes = orderPlaces(r.areas).map((p) => p.code);
    for (const c of [120000, 350000, 370000, 420000, 270100, 270300, 190100, 180100, 180500, 230100, 240100, 250100, 300100]) {
        assert.ok(codes.includes(c), String(c));
    }
});

test('the feed takes its codes and names from the list it was given', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fake-platform-areas-'));
    const file = path.join(dir, 'areas.tsv');
    fs.writeFileSync(file, SAMPLE);
    const srv = await h.startServer(['--areas', file, '--orders', '60', '--page-size', '100']);
    try {
        const { headers } = await h.login(srv.port);
        const r = await h.request(srv.port, 'POST', '/order/search', {
            headers, data: h.body({ before_order_id: 0, need_after: 0, from_no: 0, to_no: 0 }),
        });
        const items = h.json(r).items;
        assert.equal(items.length, 60);
        const names = { 120000: '北京', 270100: '广东广州', 270300: '广东深圳' };
        for (const o of items) {
            assert.equal(o.from_name, names[o.from_no]);
            assert.equal(o.to_name, names[o.to_no]);
            assert.notEqual(o.from_no, o.to_no);
        }
    } finally {
        await srv.stop();
        fs.rmSync(dir, { recursive: true, force: true });
    }
});
