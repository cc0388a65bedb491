'use strict';
// The Wine server helpers of scripts/wine-env, on a scratch prefix of their
// own: a script starts cleanly over a server that was left running or is
// shutting down, stops what it started, and a script that fails says why.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const WINE_ENV = path.join(__dirname, '..', 'wine-env');
const WINESERVER = '/usr/lib/wine/wineserver';
const noWine = !fs.existsSync(WINESERVER) && 'Wine is not installed';

function scratch(t) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kv-wine-env-'));
    const prefix = path.join(dir, 'wineprefix');
    fs.mkdirSync(prefix);
    t.after(() => {
        server(prefix, ['-k']);
        server(prefix, ['-w'], 10);
        fs.rmSync(dir, { recursive: true, force: true });
    });
    return { dir, prefix };
}

// A server started here must not hold our pipes: spawnSync would wait for it.
function server(prefix, args, seconds = 5) {
    return spawnSync('timeout', [String(seconds), WINESERVER, ...args],
        { env: { ...process.env, WINEPREFIX: prefix }, stdio: 'ignore' });
}

// True while a server of the prefix runs.
const running = (prefix) => server(prefix, ['-w'], 1).status === 124;

// (Not the prefix or the lane of a run that this test runs in.)
const { KV_WINEPREFIX, CTEST_RESOURCE_GROUP_0_LANE, ...ENV } = process.env;

function script(dir, body) {
    return spawnSync('bash', ['-c', `. "${WINE_ENV}"\n${body}`], {
        env: { ...ENV, KV_BUILD_DIR: dir, KV_WINESERVER_WAIT: '1' },
        encoding: 'utf8',
        timeout: 60000,
    });
}

test('a server left running is ended, ours is started and stopped', { skip: noWine }, (t) => {
    const { dir, prefix } = scratch(t);
    assert.equal(server(prefix, ['-p']).status, 0);
    assert.ok(running(prefix));
    assert.equal(server(prefix, ['-p']).status, 2, 'a second -p refuses without a word');
    const r = script(dir, 'kv_wineserver_start || exit 1\n[ "$KV_WINESERVER_STARTED" = 1 ] || exit 3\n' +
        'timeout 1 "$WINESERVER" -w; echo "running $?"\nkv_wineserver_stop');
    assert.equal(r.status, 0, r.stderr);
    assert.match(r.stderr, /still running; ending it/);
    assert.match(r.stdout, /running 124/, 'the script had its own server while it ran');
    assert.equal(running(prefix), false, 'stopped at the end');
});

test('a server shutting down does not make the start fail', { skip: noWine }, (t) => {
    const { dir, prefix } = scratch(t);
    assert.equal(server(prefix, ['-p']).status, 0);
    const r = script(dir, '"$WINESERVER" -k\nkv_wineserver_start || exit 1\nkv_wineserver_stop');
    assert.equal(r.status, 0, r.stderr);
    assert.equal(running(prefix), false);
});

test('no server: started without a word, and stop leaves alone what it did not start', { skip: noWine }, (t) => {
    const { dir, prefix } = scratch(t);
    const r = script(dir, 'kv_wineserver_start || exit 1\nkv_wineserver_stop\nkv_wineserver_stop');
    assert.equal(r.status, 0, r.stderr);
    assert.equal(r.stderr, '');
    assert.equal(server(prefix, ['-p']).status, 0);
    const other = script(dir, 'kv_wineserver_stop');
    assert.equal(other.status, 0);
    assert.ok(running(prefix), 'a server the script did not start stays');
});

test('a script that stops early says which command failed', () => {
    const r = spawnSync('bash', ['-c', `. "${WINE_ENV}"\nset -e\nkv_report_errors\ntrue\nfalse\necho after`], {
        env: { ...process.env, KV_BUILD_DIR: os.tmpdir() },
        encoding: 'utf8',
    });
    assert.equal(r.status, 1);
    assert.equal(r.stdout, '');
    assert.match(r.stderr, /stopped: "false" failed with exit code 1 \(line \d+\)/);
});
