'use strict';
// Update manifest and files, installer, pictures and pages.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./helpers');

const md5 = (buf) => crypto.createHash('md5').update(buf).digest('hex');

let tmp;
let upgradeDir;
let pictureDir;
let srv;
let port;

before(async () => {
    tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'fake-platform-'));
    upgradeDir = path.join(tmp, 'upgrade');
    pictureDir = path.join(tmp, 'pictures');
    fs.mkdirSync(path.join(upgradeDir, 'image', 'skin'), { recursive: true });
    fs.mkdirSync(path.join(pictureDir, 'cert'), { recursive: true });
    fs.mkdirSync(path.join(pictureDir, 'other'), { recursive: true });
    fs.writeFileSync(path.join(upgradeDir, 'Kestavon.exe'), crypto.randomBytes(70000));
    fs.writeFileSync(path.join(upgradeDir, 'Upwright.exe'), Buffer.from('updater'));
    fs.writeFileSync(path.join(upgradeDir, 'image', 'skin', 'btn close.png'), Buffer.from([0, 1, 2, 255]));
    fs.writeFileSync(path.join(upgradeDir, 'image', '说明.txt'), '中文说明');
    fs.writeFileSync(path.join(tmp, 'upgrade-flags.json'), JSON.stringify({
        versions: { MainVersion: '1.5' },
        'Kestavon.exe': { bCoreFile: true, bRestart: true },
        'image/skin/btn close.png': { bBeRun: true },
        'old\\gone.dll': { bBeDel: true },
    }));
    fs.writeFileSync(path.join(pictureDir, 'cert', 'a.jpg'), Buffer.from('JPEGDATA'));
    fs.writeFileSync(path.join(pictureDir, 'other', 'b.bin'), Buffer.from('BIN'));
    fs.writeFileSync(path.join(tmp, 'secret.txt'), 'secret');
    srv = await h.startServer(['--upgrade-dir', upgradeDir, '--picture-dir', pictureDir]);
    port = srv.port;
});

after(async () => {
    await srv.stop();
    fs.rmSync(tmp, { recursive: true, force: true });
});

const manifest = async (p = port) => {
    const r = await h.request(p, 'GET', '/pc/upgrade/upgrade.json');
    assert.equal(r.status, 200);
    assert.equal(r.headers['content-type'], 'application/json; charset=utf-8');
    return h.json(r);
};

const fileUrl = (rel) => '/pc/upgrade/Kestavon/' + rel.split('\\').map(encodeURIComponent).join('/');

test('the manifest lists every file with backslash paths, encrypted digests and the side file flags', async () => {
    const m = await manifest();
    assert.equal(m.MainVersion, '1.5');
    assert.equal(m.MainMinimumVersion, '1.00');
    assert.equal(m.UpgradeVersion, '1.0');
    const byPath = Object.fromEntries(m.FileList.map((e) => [e.FileRelativePath, e]));
    assert.deepEqual(Object.keys(byPath).sort(), ['Kestavon.exe', 'Upwright.exe', 'image\\skin\\btn close.png',
        'image\\说明.txt', 'old\\gone.dll'].sort());
    for (const e of m.FileList) {
        assert.deepEqual(Object.keys(e), ['FileRelativePath', 'FileMD5', 'bCoreFile', 'bRestart', 'bBeRun', 'bBeDel']);
        if (e.bBeDel) {
            continue;
        }
        const bytes = fs.readFileSync(path.join(upgradeDir, ...e.FileRelativePath.split('\\')));
        assert.equal(h.decrypt(e.FileMD5), md5(bytes), e.FileRelativePath);
    }
    assert.deepEqual(byPath['Kestavon.exe'], { ...byPath['Kestavon.exe'], bCoreFile: true, bRestart: true, bBeRun: false, bBeDel: false });
    assert.equal(byPath['image\\skin\\btn close.png'].bBeRun, true);
    assert.equal(byPath['Upwright.exe'].bCoreFile, false);
    assert.equal(byPath['old\\gone.dll'].bBeDel, true);
});

test('every listed file downloads with its exact bytes, as octet-stream with Content-Length', async () => {
    const m = await manifest();
    for (const e of m.FileList.filter((x) => !x.bBeDel)) {
        const r = await h.request(port, 'GET', fileUrl(e.FileRelativePath));
        assert.equal(r.status, 200, e.FileRelativePath);
        assert.equal(r.headers['content-type'], 'application/octet-stream');
        assert.equal(r.headers['content-encoding'], undefined);
        assert.equal(Number(r.headers['content-length']), r.raw.length);
        assert.equal(md5(r.raw), h.decrypt(e.FileMD5));
    }
    assert.equal((await h.request(port, 'GET', fileUrl('old\\gone.dll'))).status, 404);
});

test('the folder is read again for every manifest', async () => {
    const file = path.join(upgradeDir, 'Upwright.exe');
    fs.writeFileSync(file, Buffer.from('updater v2'));
    fs.writeFileSync(path.join(upgradeDir, 'new.dll'), Buffer.from('new'));
    const m = await manifest();
    const byPath = Object.fromEntries(m.FileList.map((e) => [e.FileRelativePath, e]));
    assert.equal(h.decrypt(byPath['Upwright.exe'].FileMD5), md5(Buffer.from('updater v2')));
    assert.ok(byPath['new.dll']);
    fs.rmSync(path.join(upgradeDir, 'new.dll'));
    assert.equal((await manifest()).FileList.some((e) => e.FileRelativePath === 'new.dll'), false);
});

test('paths that leave the folders are not served', async () => {
    for (const p of ['/pc/upgrade/Kestavon/../../secret.txt', '/pc/upgrade/Kestavon/..%2f..%2fsecret.txt',
        '/pc/upgrade/Kestavon/%2e%2e/%2e%2e/secret.txt', '/cert/..%2f..%2fsecret.txt', '/pc/upgrade/Kestavon/image']) {
        assert.equal((await h.request(port, 'GET', p)).status, 404, p);
    }
});

test('installer, pictures and pages', async () => {
    const exe = await h.request(port, 'GET', '/pc/upgrade/Kestavon.exe');
    assert.equal(exe.status, 200);
    assert.equal(exe.raw.subarray(0, 2).toString(), 'MZ');
    assert.equal((await h.request(port, 'GET', '/cert/a.jpg')).body, 'JPEGDATA');
    assert.equal((await h.request(port, 'GET', '/other/b.bin')).body, 'BIN');
    assert.equal((await h.request(port, 'GET', '/cert/missing.jpg')).status, 404);
    for (const p of ['/terms.htm', '/insurance_note.htm']) {
        const r = await h.request(port, 'GET', p);
        assert.equal(r.status, 200);
        assert.match(r.headers['content-type'], /^text\/html/);
    }
});

test('voice recordings of the feed are served as AMR', async () => {
    const { headers } = await h.login(port);
    let before = 0;
    let found = null;
    for (let i = 0; i < 40 && !found; i++) {
        const r = h.json(await h.request(port, 'POST', '/order/search', {
            headers, data: h.body({ before_order_id: before, need_after: 0, from_no: 0, to_no: 0 }),
        }));
        if (r.items.length === 0) break;
        found = r.items.find((o) => o.voice_name !== '');
        before = Number(r.items[r.items.length - 1].order_id);
    }
    assert.ok(found, 'some orders carry a voice message');
    const r = await h.request(port, 'GET', '/soundrecord/' + found.voice_name);
    assert.equal(r.status, 200);
    assert.equal(r.raw.subarray(0, 6).toString('latin1'), '#!AMR\n');
    assert.equal((await h.request(port, 'GET', '/soundrecord/voice_1.amr')).status, 404);
});

test('without an upgrade folder the manifest is empty; --upgrade-flags names the side file', async () => {
    const flags = path.join(tmp, 'flags-elsewhere.json');
    fs.writeFileSync(flags, JSON.stringify({ versions: { UpgradeVersion: '2.0' }, 'x\\y.dll': { bBeDel: true } }));
    const bare = await h.startServer();
    const named = await h.startServer(['--upgrade-dir', upgradeDir, '--upgrade-flags', flags]);
    try {
        assert.deepEqual(await manifest(bare.port),
            { MainVersion: '1.41', MainMinimumVersion: '1.00', UpgradeVersion: '1.0', FileList: [] });
        const m = await manifest(named.port);
        assert.equal(m.UpgradeVersion, '2.0');
        assert.equal(m.MainVersion, '1.41');
        assert.ok(m.FileList.some((e) => e.FileRelativePath === 'x\\y.dll' && e.bBeDel));
        assert.equal(m.FileList.find((e) => e.FileRelativePath === 'Kestavon.exe').bCoreFile, false);
    } finally {
        await bare.stop();
        await named.stop();
    }
});
