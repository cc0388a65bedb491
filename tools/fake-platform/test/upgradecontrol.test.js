'use strict';
// The run-time switch of the update folder.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./helpers');

let tmp;
let srv;

before(async () => {
    tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'fake-upgrade-'));
    for (const name of ['a', 'b']) {
        fs.mkdirSync(path.join(tmp, name, 'Kestavon'), { recursive: true });
        fs.writeFileSync(path.join(tmp, name, 'Kestavon', `${name}.txt`), name);
    }
    fs.writeFileSync(path.join(tmp, 'b', 'flags.json'), JSON.stringify({
        versions: { MainVersion: '2.0' }, 'b.txt': { bCoreFile: true },
    }));
    srv = await h.startServer([]);
});

after(async () => {
    await srv.stop();
    fs.rmSync(tmp, { recursive: true, force: true });
});

const manifest = async () => h.json(await h.request(srv.port, 'GET', '/pc/upgrade/upgrade.json'));

test('switching the folder and flags changes the manifest and the files at once', async () => {
    assert.deepEqual((await manifest()).FileList, []);
    let r = await h.control(srv.port, 'POST', 'upgrade', { dir: path.join(tmp, 'a', 'Kestavon') });
    assert.equal(r.dir, path.join(tmp, 'a', 'Kestavon'));
    assert.deepEqual((await manifest()).FileList.map((e) => e.FileRelativePath), ['a.txt']);
    assert.equal((await h.request(srv.port, 'GET', '/pc/upgrade/Kestavon/a.txt')).body, 'a');

    await h.control(srv.port, 'POST', 'upgrade',
        { dir: path.join(tmp, 'b', 'Kestavon'), flags: path.join(tmp, 'b', 'flags.json') });
    const m = await manifest();
    assert.equal(m.MainVersion, '2.0');
    assert.deepEqual(m.FileList.map((e) => [e.FileRelativePath, e.bCoreFile]), [['b.txt', true]]);
    assert.equal((await h.request(srv.port, 'GET', '/pc/upgrade/Kestavon/a.txt')).status, 404);

    await h.control(srv.port, 'POST', 'upgrade', { dir: null });
    assert.deepEqual((await manifest()).FileList, []);
});

test('a missing folder or a wrong-typed member is refused and changes nothing', async () => {
    await h.control(srv.port, 'POST', 'upgrade', { dir: path.join(tmp, 'a', 'Kestavon') });
    const missing = await h.request(srv.port, 'POST', '/__control/upgrade',
        { data: JSON.stringify({ dir: path.join(tmp, 'nothing') }) });
    assert.equal(missing.status, 400);
    const typed = await h.request(srv.port, 'POST', '/__control/upgrade', { data: JSON.stringify({ dir: 5 }) });
    assert.equal(typed.status, 400);
    assert.deepEqual((await manifest()).FileList.map((e) => e.FileRelativePath), ['a.txt']);
});
