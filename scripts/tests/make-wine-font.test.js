'use strict';
// The prefix's copy of a font collection: faces without a control value
// program get the dropout-control one and a newer revision; everything else
// is byte for byte what it was, so the glyphs, metrics and widths are too.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const SCRIPT = path.join(__dirname, '..', 'make-wine-font');
const { addDropoutControl, readDirectory, DROPOUT_PROGRAM } = require(SCRIPT);
const ZENHEI = '/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc';

// A collection of faces given as { tag: Buffer } (tables padded to 4 bytes),
// laid out the usual way: header, directories, then the tables.
function collection(faces)
{
    const header = Buffer.alloc(12 + 4 * faces.length);
    header.write('ttcf', 0, 'latin1');
    header.writeUInt32BE(0x00010000, 4);
    header.writeUInt32BE(faces.length, 8);
    const dirs = faces.map((f) => Buffer.alloc(12 + 16 * Object.keys(f).length));
    let at = header.length + dirs.reduce((n, d) => n + d.length, 0);
    const data = [];
    let dirAt = header.length;
    faces.forEach((face, i) => {
        header.writeUInt32BE(dirAt, 12 + 4 * i);
        const dir = dirs[i];
        dir.writeUInt32BE(0x00010000, 0);
        dir.writeUInt16BE(Object.keys(face).length, 4);
        Object.keys(face).sort().forEach((tag, j) => {
            dir.write(tag, 12 + 16 * j, 4, 'latin1');
            dir.writeUInt32BE(at, 20 + 16 * j);
            dir.writeUInt32BE(face[tag].length, 24 + 16 * j);
            data.push(face[tag]);
            at += face[tag].length;
        });
        dirAt += dir.length;
    });
    return Buffer.concat([header, ...dirs, ...data]);
}

function head(revision)
{
    const b = Buffer.alloc(56);
    b.writeUInt32BE(0x00010000, 0);
    b.writeUInt32BE(revision, 4);
    b.writeUInt32BE(0x5f0f3cf5, 12);
    return b;
}

// Each face's tables as { tag: { bytes, checksum } }.
function tablesOf(font)
{
    const faces = [];
    for (let i = 0; i < font.readUInt32BE(8); i++) {
        const { tables } = readDirectory(font, font.readUInt32BE(12 + 4 * i));
        const byTag = {};
        for (const t of tables)
            byTag[t.tag] = { bytes: font.subarray(t.offset, t.offset + t.length), checksum: t.checksum };
        faces.push({ tags: tables.map((t) => t.tag), byTag });
    }
    return faces;
}

test('a face without a program gets dropout control and a newer revision; the rest stays', () => {
    const glyf = Buffer.from('0123456789abcdef'), hmtx = Buffer.from('widths..');
    const ownPrep = Buffer.from([0xb0, 0x01, 0x8d, 0x00]);
    const input = collection([
        { head: head(0xe666), glyf, hmtx },
        { head: head(0x10000), glyf, hmtx, prep: ownPrep },
    ]);
    const out = addDropoutControl(input);
    assert.ok(out.subarray(0, 12).equals(input.subarray(0, 12)));
    assert.ok(out.readUInt32BE(12) >= input.length, "the first face's directory is a new one at the end");
    assert.ok(out.subarray(20, input.length).equals(input.subarray(20)), 'the old bytes stay where they were');

    const [changed, kept] = tablesOf(out);
    assert.deepEqual(changed.tags, ['glyf', 'head', 'hmtx', 'prep'], 'sorted by tag');
    assert.ok(changed.byTag.prep.bytes.equals(DROPOUT_PROGRAM));
    assert.equal(changed.byTag.head.bytes.readUInt32BE(4), 0xe667);
    assert.equal(changed.byTag.head.bytes.length, 56);
    assert.ok(changed.byTag.glyf.bytes.equals(glyf));
    assert.ok(changed.byTag.hmtx.bytes.equals(hmtx));
    for (const tag of ['prep', 'head']) {
        const bytes = Buffer.concat([changed.byTag[tag].bytes, Buffer.alloc(3)]);
        let sum = 0;
        for (let i = 0; i + 4 <= bytes.length; i += 4)
            sum = (sum + bytes.readUInt32BE(i)) >>> 0;
        assert.equal(changed.byTag[tag].checksum, sum, `${tag} checksum`);
    }
    assert.ok(kept.byTag.prep.bytes.equals(ownPrep), 'a face with its own program keeps it');
    assert.equal(kept.byTag.head.bytes.readUInt32BE(4), 0x10000);
    assert.equal(out.readUInt32BE(16), input.readUInt32BE(16), 'and its directory');
});

test('what is no collection is refused, by the command too', (t) => {
    assert.equal(addDropoutControl(Buffer.from('\x00\x01\x00\x00 a plain font')), null);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wine-font-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    fs.writeFileSync(path.join(dir, 'plain.ttf'), '\x00\x01\x00\x00 a plain font');
    const r = spawnSync(process.execPath, [SCRIPT, path.join(dir, 'plain.ttf'), path.join(dir, 'out.ttc')],
        { encoding: 'utf8' });
    assert.equal(r.status, 1);
    assert.match(r.stderr, /no TrueType collection/);
    assert.equal(fs.existsSync(path.join(dir, 'out.ttc')), false);
});

test('every face of WenQuanYi Zen Hei gets dropout control', { skip: !fs.existsSync(ZENHEI) && 'no WenQuanYi Zen Hei' },
    (t) => {
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wine-font-'));
        t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
        const out = path.join(dir, 'wqy-zenhei.ttc');
        const r = spawnSync(process.execPath, [SCRIPT, ZENHEI, out], { encoding: 'utf8' });
        assert.equal(r.status, 0, r.stderr);
        const before = tablesOf(fs.readFileSync(ZENHEI)), after = tablesOf(fs.readFileSync(out));
        assert.equal(after.length, before.length);
        after.forEach((face, i) => {
            assert.ok(face.byTag.prep.bytes.equals(DROPOUT_PROGRAM), `face ${i}`);
            for (const tag of before[i].tags.filter((tag) => tag !== 'head'))
                assert.ok(face.byTag[tag].bytes.equals(before[i].byTag[tag].bytes), `face ${i} ${tag}`);
        });
    });
