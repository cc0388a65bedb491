'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const SCRIPT = path.join(__dirname, '..', 'make-area-kv');
const AREAS = path.join(__dirname, '..', '..', 'resources', 'area', 'areas.tsv');
const KEY = 'kestavon-testkey';
const kv = require(SCRIPT);

function run(args)
{
    return spawnSync(process.execPath, [SCRIPT, ...args], { encoding: 'utf8' });
}

function tempDir(t)
{
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'area-kv-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    return dir;
}

// Deciphers without the library's padding removal, checking the PKCS#7 bytes.
function independentDecrypt(base64, key = KEY)
{
    const d = crypto.createDecipheriv('aes-128-ecb', Buffer.from(key, 'latin1'), null);
    d.setAutoPadding(false);
    const raw = Buffer.concat([d.update(Buffer.from(base64, 'base64')), d.final()]);
    const pad = raw[raw.length - 1];
    assert.ok(pad >= 1 && pad <= 16, `padding byte ${pad}`);
    assert.deepEqual([...raw.subarray(raw.length - pad)], new Array(pad).fill(pad));
    return raw.subarray(0, raw.length - pad);
}

function dataLines(text)
{
    return text.split('\n').map((l) => l.replace(/\r$/, '')).filter((l) => l !== '' && !l.startsWith('#'));
}

const FIXTURE = [
    '# fixture',
    '120000\t北京\t1\t0\t116.4053\t39.9050',
    '120300\t朝阳区\t3\t120000\t116.4864\t39.9215',
    '160000\t吉林\t1\t0\t125.3245\t43.8868',
    '160900\t延边\t2\t160000\t129.5132\t42.9048',
    '250000\t湖北\t1\t0\t114.2986\t30.5844',
    '250100\t武汉\t2\t250000\t114.2986\t30.5844',
    '250103\t硚口区\t3\t250100\t114.2149\t30.5822',
    '430000\t香港\t1\t0\t114.1734\t22.3200',
    '',
].join('\n');

// ---------------------------------------------------------------- GBK

test('names are encoded as code page 936 bytes', () =>
{
    const cases = [
        ['北京', 'b1b1bea9'],
        ['中国', 'd6d0b9fa'],
        ['上海', 'c9cfbaa3'],
        ['广州', 'b9e3d6dd'],
        ['内蒙古', 'c4dac3c9b9c5'],
        ['硚口区', 'b37ebfdac7f8'], // 硚 lies outside GB2312, trail byte below 0x80
        ['鄠邑区', 'e082d2d8c7f8'],
        ['A1-B', '41312d42'],
    ];
    for (const [name, hex] of cases)
    {
        const { bytes, badChar } = kv.encodeGbk(name);
        assert.equal(badChar, undefined, name);
        assert.equal(bytes.toString('hex'), hex, name);
        assert.equal(kv.decodeGbk(bytes), name);
    }
});

test('characters outside code page 936 are refused', () =>
{
    for (const [name, bad] of [['서울', '서'], ['北京😀', '😀'], ['a\tb', '\t']])
    {
        assert.equal(kv.encodeGbk(name).badChar, bad, name);
    }
});

test('every shipped name gives the same bytes as iconv CP936', (t) =>
{
    const { areas } = kv.parseAreas(fs.readFileSync(AREAS, 'utf8'), AREAS);
    const iconv = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'CP936'], { input: areas.map((a) => a.name).join('\n') });
    if (iconv.error || iconv.status !== 0)
    {
        t.skip('iconv with CP936 not available');
        return;
    }
    const ours = Buffer.concat(areas.flatMap((a, i) => [Buffer.from(i ? '\n' : ''), kv.encodeGbk(a.name).bytes]));
    assert.ok(ours.equals(iconv.stdout));
});

// ---------------------------------------------------------------- cipher

test('values are AES-128-ECB with PKCS#7 under the key bytes, in Base64', () =>
{
    const key = kv.keyBytes(KEY);
    const cases = [
        [Buffer.alloc(0), 24],
        [Buffer.from('270100'), 24],
        [Buffer.from('0123456789abcde'), 24],
        [Buffer.from('0123456789abcdef'), 44], // a whole block of padding
        [Buffer.from('b1b1bea9', 'hex'), 24], // 北京
    ];
    for (const [plain, length] of cases)
    {
        const cipher = kv.aesEncryptString(key, plain);
        assert.equal(cipher.length, length, plain.toString('hex'));
        assert.ok(independentDecrypt(cipher).equals(plain), plain.toString('hex'));
    }
});

test('keys other than 16 ASCII characters are refused', (t) =>
{
    const dir = tempDir(t);
    fs.writeFileSync(path.join(dir, 'a.tsv'), FIXTURE);
    for (const key of ['kestavon-testke', 'kestavon-testkey1', 'kestavon-testké'])
    {
        const r = run(['--key', key, '--in', path.join(dir, 'a.tsv'), '--out', path.join(dir, 'a.kv')]);
        assert.equal(r.status, 1, key);
        assert.match(r.stderr, /16 ASCII characters/);
        assert.equal(fs.existsSync(path.join(dir, 'a.kv')), false);
    }
});

// ---------------------------------------------------------------- area file

test('encode then decode gives the list back, the same bytes every run', (t) =>
{
    const dir = tempDir(t);
    const tsv = path.join(dir, 'a.tsv');
    const out = path.join(dir, 'sub', 'area.kv');
    fs.writeFileSync(tsv, FIXTURE);

    assert.equal(run(['--key', KEY, '--in', tsv, '--out', out]).status, 0);
    const first = fs.readFileSync(out);
    assert.equal(run(['--key', KEY, '--in', tsv, '--out', out]).status, 0);
    assert.ok(fs.readFileSync(out).equals(first));
    assert.deepEqual(fs.readdirSync(path.dirname(out)), ['area.kv']);

    const root = JSON.parse(first.toString('utf8'));
    assert.equal(root.length, 8);
    assert.deepEqual(Object.keys(root[6]), ['1', '2', '3', '4', '5', '6']);
    const plain = Object.values(root[6]).map((v) => independentDecrypt(v));
    assert.deepEqual(plain.map((b, i) => (i === 1 ? b.toString('hex') : b.toString('latin1'))),
        ['250103', 'b37ebfdac7f8', '3', '250100', '114.2149', '30.5822']);

    const r = run(['--decode', out, '--key', KEY]);
    assert.equal(r.status, 0, r.stderr);
    assert.deepEqual(dataLines(r.stdout), dataLines(FIXTURE));
});

test('the shipped list survives the round trip', (t) =>
{
    const out = path.join(tempDir(t), 'area.kv');
    const w = run(['--key', KEY, '--in', AREAS, '--out', out]);
    assert.equal(w.status, 0, w.stderr);
    const r = run(['--decode', out, '--key', KEY]);
    assert.equal(r.status, 0, r.stderr);
    assert.deepEqual(dataLines(r.stdout), dataLines(fs.readFileSync(AREAS, 'utf8')));
});

test('decoding skips null elements and reports a wrong key', (t) =>
{
    const dir = tempDir(t);
    const { areas } = kv.parseAreas(FIXTURE, 'fixture');
    const root = JSON.parse(kv.buildAreaFile(areas, kv.keyBytes(KEY)));
    root.splice(2, 0, null);
    const file = path.join(dir, 'area.kv');
    fs.writeFileSync(file, JSON.stringify(root));

    const r = run(['--decode', file, '--key', KEY]);
    assert.equal(r.status, 0, r.stderr);
    assert.deepEqual(dataLines(r.stdout), dataLines(FIXTURE));

    const bad = run(['--decode', file, '--key', 'another-key-1234']);
    assert.equal(bad.status, 1);
    assert.match(bad.stderr, /does not decrypt/);
});

// ---------------------------------------------------------------- validation

test('faults in the list are reported by line and nothing is written', (t) =>
{
    const dir = tempDir(t);
    const head = '110000\t河北\t1\t0\t114.5025\t38.0455\n110100\t石家庄\t2\t110000\t114.5025\t38.0455\n';
    const beijing = '120000\t北京\t1\t0\t116.4053\t39.9050\n';
    // [fault, list after a comment line, line of the fault in the list, message]
    const cases = [
        ['duplicate code', head + '110100\t唐山\t2\t110000\t118.1754\t39.6351\n', 3, /duplicate code 110100 \(first on line 3\)/],
        ['parent missing', head + '130100\t太原\t2\t130000\t112.5492\t37.8570\n', 3, /parent 130000 is not in the list/],
        ['bad type', head + '110200\t唐山\t4\t110000\t118.1754\t39.6351\n', 3, /bad type "4"/],
        ['city under another province', head + '110200\t唐山\t2\t130000\t118.1754\t39.6351\n', 3, /parent is its province 110000, not 130000/],
        ['district under another city', head + '110201\t路南区\t3\t110100\t118.1754\t39.6351\n', 3, /parent is its city 110200, not 110100/],
        ['province code not ending in 0000', '110100\t河北\t1\t0\t114.5025\t38.0455\n', 1, /a province's code ends in 0000/],
        ['province with a parent', '110000\t河北\t1\t120000\t114.5025\t38.0455\n', 1, /a province's parent is 0/],
        ['city code not ending in 00', head + '110201\t唐山\t2\t110000\t118.1754\t39.6351\n', 3, /a city's code ends in 00/],
        ['city in a municipality', beijing + '120100\t东城\t2\t120000\t116.4188\t39.9175\n', 2, /municipality has districts/],
        ['municipality district below the city level', beijing + '120101\t东城区\t3\t120000\t116.4188\t39.9175\n', 2, /municipality's district code ends in 00/],
        ['province part outside the scheme', '410000\t某地\t1\t0\t114.0000\t30.0000\n', 1, /province part 41 is not in the scheme/],
        ['out of order', head + '110300\t秦皇岛\t2\t110000\t119.5866\t39.9425\n110200\t唐山\t2\t110000\t118.1754\t39.6351\n', 4, /ascending code order/],
        ['missing column', head + '110200\t唐山\t2\t110000\t118.1754\n', 3, /expected 6 tab-separated columns, found 5/],
        ['bad latitude', head + '110200\t唐山\t2\t110000\t118.1754\t北纬39\n', 3, /bad latitude "北纬39"/],
        ['code with a leading zero', head + '0110200\t唐山\t2\t110000\t118.1754\t39.6351\n', 3, /bad code "0110200"/],
        ['name outside code page 936', head + '110200\t서울\t2\t110000\t118.1754\t39.6351\n', 3, /character "서" \(U\+C11C\) that code page 936 cannot hold/],
    ];
    const out = path.join(dir, 'area.kv');
    fs.writeFileSync(out, 'old');
    for (const [what, text, line, message] of cases)
    {
        const tsv = path.join(dir, 'bad.tsv');
        fs.writeFileSync(tsv, '# comment\n' + text);
        const r = run(['--key', KEY, '--in', tsv, '--out', out]);
        assert.equal(r.status, 1, what);
        assert.match(r.stderr, new RegExp(`bad\\.tsv:${line + 1}: `), what);
        assert.match(r.stderr, message, what);
        assert.equal(fs.readFileSync(out, 'utf8'), 'old', what);
    }
    assert.deepEqual(fs.readdirSync(dir).sort(), ['area.kv', 'bad.tsv']);
});

// ---------------------------------------------------------------- shipped list

test('the shipped list follows the scheme and is complete', () =>
{
    const { areas, errors } = kv.parseAreas(fs.readFileSync(AREAS, 'utf8'), AREAS);
    assert.deepEqual(errors, []);
    const byCode = new Map(areas.map((a) => [a.code, a]));
    const children = (code) => areas.filter((a) => a.parent === code);
    const part = (a) => Math.floor(a.code / 10000);

    const provinces = areas.filter((a) => a.type === 1);
    assert.deepEqual(provinces.map(part), [...kv.PROVINCE_PARTS]);
    for (const p of provinces)
    {
        assert.doesNotMatch(p.name, /(省|自治区|特别行政区)$/, p.name);
    }

    for (const m of kv.MUNICIPALITY_PARTS)
    {
        const kids = children(m * 10000);
        assert.ok(kids.length >= 16, `${m}: ${kids.length} districts`);
        assert.deepEqual(areas.filter((a) => part(a) === m && a.type !== 1), kids, String(m));
        assert.ok(kids.every((a) => a.type === 3 && a.code % 100 === 0), String(m));
    }
    for (const p of [43, 44, 45])
    {
        assert.equal(areas.filter((a) => part(a) === p).length, 1, String(p));
    }

    const cities = areas.filter((a) => a.type === 2);
    assert.ok(cities.length >= 330 && cities.length <= 380, `${cities.length} cities`);
    assert.deepEqual(cities.filter((a) => a.name.endsWith('市')), []);
    for (const p of provinces.filter((a) => !kv.MUNICIPALITY_PARTS.has(part(a)) && part(a) < 43))
    {
        assert.ok(children(p.code).length >= 5, p.name);
    }

    const demo = { 270100: '广州', 270300: '深圳', 190100: '杭州', 180100: '南京', 180500: '苏州',
        230100: '济南', 240100: '郑州', 250100: '武汉', 300100: '成都' };
    for (const [code, name] of Object.entries(demo))
    {
        assert.equal(byCode.get(Number(code))?.name, name, code);
    }
    for (const name of ['广州', '深圳', '杭州', '南京', '武汉', '成都', '西安'])
    {
        const city = cities.find((a) => a.name === name);
        assert.ok(children(city.code).length >= 9, name);
    }
    for (const [name, parent] of [['延边', '吉林'], ['恩施', '湖北'], ['仙桃', '湖北'], ['济源', '河南'], ['石河子', '新疆']])
    {
        const a = cities.find((c) => c.name === name);
        assert.equal(byCode.get(a?.parent)?.name, parent, name);
    }
});

test('shipped coordinates lie in China and near the parent', () =>
{
    const { areas } = kv.parseAreas(fs.readFileSync(AREAS, 'utf8'), AREAS);
    const byCode = new Map(areas.map((a) => [a.code, a]));
    for (const a of areas)
    {
        const lon = Number(a.lon);
        const lat = Number(a.lat);
        assert.ok(lon >= 73 && lon <= 135 && lat >= 15 && lat <= 54, `${a.code} ${a.name}`);
        assert.match(`${a.lon}\t${a.lat}`, /^\d+\.\d{4,6}\t\d+\.\d{4,6}$/, String(a.code));
        if (a.type === 3)
        {
            // a municipality spans more ground than a city
            const p = byCode.get(a.parent);
            const limit = p.type === 1 ? 4 : 1.5;
            assert.ok(Math.hypot(lon - Number(p.lon), lat - Number(p.lat)) <= limit, `${a.code} ${a.name}`);
        }
    }
});
