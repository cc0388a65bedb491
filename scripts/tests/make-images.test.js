'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const SCRIPT = path.join(__dirname, '..', 'make-images');
const TABLE = path.join(__dirname, '..', '..', 'resources', 'images', 'images.tsv');

function tempDir(t)
{
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'images-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    return dir;
}

function run(out, env = {})
{
    // (No stdin: with spawnSync's socket there, bash would read the user's ~/.bashrc.)
    return spawnSync(SCRIPT, [out], { encoding: 'utf8', env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
}

function identify(format, file)
{
    const r = spawnSync('identify', ['-format', format, file], { encoding: 'utf8' });
    assert.equal(r.status, 0, `identify ${file}: ${r.stderr}`);
    return r.stdout;
}

function readTable()
{
    const rows = [];
    for (const line of fs.readFileSync(TABLE, 'utf8').split('\n'))
    {
        if (line === '' || line.startsWith('#'))
            continue;
        const [name, width, height, kind, alpha, style] = line.split('\t');
        if (name === 'name')
            continue;
        rows.push({ name, width: Number(width), height: Number(height), kind, alpha, style });
    }
    return rows;
}

function listFiles(dir)
{
    const files = [];
    for (const entry of fs.readdirSync(dir, { withFileTypes: true, recursive: true }))
    {
        if (entry.isFile())
            files.push(path.relative(dir, path.join(entry.path ?? entry.parentPath, entry.name)));
    }
    return files.sort();
}

function digests(dir)
{
    const map = {};
    for (const f of listFiles(dir))
        map[f] = crypto.createHash('sha256').update(fs.readFileSync(path.join(dir, f))).digest('hex');
    return map;
}

// The PNG colour type from the IHDR chunk: 2 RGB, 3 palette, 6 RGB with alpha.
function pngColourType(file)
{
    const b = fs.readFileSync(file);
    assert.equal(b.subarray(1, 4).toString('latin1'), 'PNG', `${file} is not a PNG`);
    return b[25];
}

const rows = readTable();

// One drawing serves every check; drawn twice to compare the bytes.
let outDir;
let secondDir;
test('draws every listed picture and nothing else, twice with the same bytes', (t) =>
{
    outDir = fs.mkdtempSync(path.join(os.tmpdir(), 'images-'));
    secondDir = fs.mkdtempSync(path.join(os.tmpdir(), 'images-'));
    process.on('exit', () =>
    {
        fs.rmSync(outDir, { recursive: true, force: true });
        fs.rmSync(secondDir, { recursive: true, force: true });
    });
    for (const dir of [outDir, secondDir])
    {
        const r = run(dir);
        assert.equal(r.status, 0, r.stderr);
    }
    assert.deepEqual(listFiles(outDir), rows.map((r) => r.name).sort());
    assert.deepEqual(digests(secondDir), digests(outDir));
});

test('every picture has its listed size and the format its name says', () =>
{
    const formats = { '.png': 'PNG', '.jpg': 'JPEG', '.gif': 'GIF', '.kv': 'PNG' };
    for (const row of rows)
    {
        const file = path.join(outDir, row.name);
        const [size, format] = identify('%wx%h %m\n', `${file}[0]`).trim().split(' ');
        assert.equal(size, `${row.width}x${row.height}`, row.name);
        assert.equal(format, formats[path.extname(row.name)], row.name);
    }
});

test('PNGs are true colour: alpha exactly where listed, never a palette', () =>
{
    for (const row of rows.filter((r) => /\.(png|kv)$/.test(r.name)))
        assert.equal(pngColourType(path.join(outDir, row.name)), row.alpha === 'yes' ? 6 : 2, row.name);
});

test('layered skins are transparent at their corners and opaque inside', () =>
{
    const skins = rows.filter((r) => r.kind === 'skin');
    assert.ok(skins.length >= 2);
    for (const row of skins)
    {
        const file = path.join(outDir, row.name);
        const corner = identify('%[fx:p{0,0}.a]', file);
        const centre = identify(`%[fx:p{${row.width / 2},${row.height / 2}}.a]`, file);
        assert.equal(Number(corner), 0, `${row.name} corner`);
        assert.equal(Number(centre), 1, `${row.name} centre`);
    }
});

test('the loading animation has several full frames, each with a delay, looping', () =>
{
    for (const row of rows.filter((r) => r.kind === 'animation'))
    {
        const frames = identify('%wx%h %g %T %@\n', path.join(outDir, row.name)).trim().split('\n');
        assert.ok(frames.length >= 8, `${row.name}: ${frames.length} frames`);
        for (const f of frames)
        {
            const [size, page, delay] = f.split(' ');
            assert.equal(size, `${row.width}x${row.height}`, `${row.name} frame`);
            assert.equal(page, `${row.width}x${row.height}+0+0`, `${row.name} frame page`);
            assert.ok(Number(delay) > 0, `${row.name} frame delay`);
        }
        // the application extension that makes players loop: count 0, for ever
        const data = fs.readFileSync(path.join(outDir, row.name));
        const at = data.indexOf('NETSCAPE2.0');
        assert.ok(at > 0, `${row.name} does not loop`);
        assert.equal(data.readUInt16LE(at + 13), 0, `${row.name} loop count`);
        const sums = identify('%#\n', path.join(outDir, row.name)).trim().split('\n');
        assert.equal(new Set(sums).size, frames.length, 'frames differ from each other');
    }
});

test('state pictures of one button differ from each other', () =>
{
    const groups = [
        ['image/exit_nor.png', 'image/exit_foc.png'],
        ['image/min_norm.png', 'image/min_focu.png'],
        ['image/orderBidsNormal.png', 'image/orderBidsOver.png', 'image/orderBidsDisable.png'],
        ['image/SpcialOrderBidsNormal.png', 'image/SpcialOrderBidsOver.png', 'image/SpcialOrderBidsDisable.png'],
        ['image/SelCar0.png', 'image/SelCar1.png', 'image/SelCar2.png', 'image/SelCar3.png'],
    ];
    for (const group of groups)
    {
        const sums = group.map((name) => identify('%#', path.join(outDir, name)));
        assert.equal(new Set(sums).size, group.length, group.join(', '));
    }
});

test('a bad table or a picture that cannot be drawn fails the run', (t) =>
{
    const good = 'image/a.png\t16\t16\ticon\tyes\tglyph=check;fill=#999999\tfixture';
    const cases = [
        { why: 'unknown glyph', line: 'image/b.png\t16\t16\ticon\tyes\tglyph=nothing;fill=#999999\tfixture', says: 'image/b.png' },
        { why: 'unknown kind', line: 'image/b.png\t16\t16\tsculpture\tyes\tfill=#999999\tfixture', says: 'image/b.png' },
        { why: 'bad size', line: 'image/b.png\t0\t16\ticon\tyes\tglyph=check;fill=#999999\tfixture', says: ':2:' },
        { why: 'missing field', line: 'image/b.png\t16\t16\ticon\tyes\tglyph=check', says: ':2:' },
        { why: 'listed twice', line: 'IMAGE/A.PNG\t16\t16\ticon\tyes\tglyph=check;fill=#999999\tfixture', says: 'twice' },
        { why: 'outside the folder', line: '../b.png\t16\t16\ticon\tyes\tglyph=check;fill=#999999\tfixture', says: ':2:' },
    ];
    for (const c of cases)
    {
        const dir = tempDir(t);
        const table = path.join(dir, 'table.tsv');
        fs.writeFileSync(table, `${good}\n${c.line}\n`);
        const out = path.join(dir, 'out');
        const r = run(out, { KV_IMAGE_TABLE: table });
        assert.notEqual(r.status, 0, c.why);
        assert.match(r.stderr, new RegExp(c.says.replace(/[.]/g, '\\.')), c.why);
        if (fs.existsSync(out))
            assert.ok(!listFiles(out).some((f) => f.includes('.tmp')), `${c.why}: temporary file left`);
    }
});
