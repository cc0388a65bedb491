'use strict';
// The Wine server helpers of scripts/wine-env, on a scratch prefix of their
// own: a script starts cleanly over a server that was left running or is
// shutting down, stops what it started, and a script that fails says why.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, spawnSync } = require('node:child_process');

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
        const { dev, ino } = fs.statSync(prefix);
        fs.rmSync(dir, { recursive: true, force: true });
        removeServerDir(dev, ino);
    });
    return { dir, prefix };
}

// Wine keeps a server's folder, named after its prefix's device and inode, in
// a wine-XXXXXX folder of the temporary folder: the prefix's goes with it.
function removeServerDir(dev, ino) {
    const name = `server-${dev.toString(16)}-${ino.toString(16)}`;
    for (const base of fs.readdirSync(os.tmpdir()).filter((n) => n.startsWith('wine-'))) {
        const parent = path.join(os.tmpdir(), base);
        const dir = path.join(parent, name);
        if (!fs.existsSync(dir)) continue;
        fs.rmSync(dir, { recursive: true, force: true });
        try { fs.rmdirSync(parent); } catch { /* other servers' folders are in it */ }
    }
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

// The scripts get no stdin, as from a terminal's job or CTest: with a socket
// there (spawnSync's default), bash takes itself to be run by sshd and reads
// the user's ~/.bashrc, whose start-up then runs inside the test.
const STDIO = ['ignore', 'pipe', 'pipe'];

function script(dir, body) {
    return spawnSync('bash', ['-c', `. "${WINE_ENV}"\n${body}`], {
        env: { ...ENV, KV_BUILD_DIR: dir, KV_WINESERVER_WAIT: '1' },
        stdio: STDIO,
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

// Displays of numbers no script takes by itself, so that runs beside this one
// cannot take them.
const FIRST_DISPLAY = 141;
const noXvfb = !fs.existsSync('/usr/bin/Xvfb') && 'Xvfb is not installed';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const lockOf = (n) => `/tmp/.X${n}-lock`;
const holderOf = (n) => {
    try {
        return Number(fs.readFileSync(lockOf(n), 'utf8').trim());
    } catch {
        return 0;
    }
};

// An Xvfb of display N, once it has locked the number and made its socket.
async function xvfb(t, n) {
    const p = spawn('Xvfb', [`:${n}`, '-screen', '0', '640x480x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
    t.after(() => {
        p.kill('SIGKILL');
        // (What a killed server of ours left, unless another has taken the number.)
        if (holderOf(n) === p.pid) {
            fs.rmSync(lockOf(n), { force: true });
            fs.rmSync(`/tmp/.X11-unix/X${n}`, { force: true });
        }
    });
    for (const end = Date.now() + 10000; Date.now() < end; await sleep(100)) {
        if (holderOf(n) === p.pid && fs.existsSync(`/tmp/.X11-unix/X${n}`))
            return p;
    }
    assert.fail(`Xvfb :${n} did not start`);
}

function displays(t, count) {
    const ns = Array.from({ length: count }, (_, i) => FIRST_DISPLAY + i);
    for (const n of ns) {
        const holder = holderOf(n);
        let live = false;
        try {
            live = holder > 0 && process.kill(holder, 0);
        } catch {
            // gone
        }
        if (live) {
            t.skip(`display :${n} is in use`);
            return null;
        }
    }
    return ns;
}

function xvfbScript(ns, body) {
    const env = { ...ENV, KV_BUILD_DIR: os.tmpdir(), KV_XVFB_FIRST: String(ns[0]), KV_XVFB_LAST: String(ns[ns.length - 1]) };
    delete env.DISPLAY;
    return spawnSync('bash', ['-c', `. "${WINE_ENV}"\n${body}`], { env, stdio: STDIO, encoding: 'utf8', timeout: 60000 });
}

const SERVE = 'kv_xvfb_start || exit 1\necho "$DISPLAY"\nxdpyinfo >/dev/null && echo served\nkv_xvfb_stop';

test('a display whose server was killed is started again, and its lock and socket go with our stop', { skip: noXvfb }, async (t) => {
    const ns = displays(t, 1);
    if (!ns)
        return;
    const killed = await xvfb(t, ns[0]);
    killed.kill('SIGKILL');
    await new Promise((resolve) => killed.once('exit', resolve));
    assert.equal(holderOf(ns[0]), killed.pid, 'a killed server leaves its lock');
    assert.ok(fs.existsSync(`/tmp/.X11-unix/X${ns[0]}`), 'and its socket');
    const r = xvfbScript(ns, SERVE);
    assert.equal(r.status, 0, r.stderr);
    assert.equal(r.stdout, `:${ns[0]}\nserved\n`);
    assert.equal(fs.existsSync(lockOf(ns[0])), false);
});

test('a display in use is left to its server', { skip: noXvfb }, async (t) => {
    const ns = displays(t, 2);
    if (!ns)
        return;
    const live = await xvfb(t, ns[0]);
    const r = xvfbScript(ns, SERVE);
    assert.equal(r.status, 0, r.stderr);
    assert.equal(r.stdout, `:${ns[1]}\nserved\n`);
    assert.equal(holderOf(ns[0]), live.pid);
    const alone = xvfbScript(ns.slice(0, 1), SERVE);
    assert.equal(alone.status, 1);
    assert.match(alone.stderr, /could not start Xvfb/);
    assert.equal(holderOf(ns[0]), live.pid, 'still its server\'s');
});

test('a script that stops early says which command failed', () => {
    const r = spawnSync('bash', ['-c', `. "${WINE_ENV}"\nset -e\nkv_report_errors\ntrue\nfalse\necho after`], {
        env: { ...process.env, KV_BUILD_DIR: os.tmpdir() },
        stdio: STDIO,
        encoding: 'utf8',
    });
    assert.equal(r.status, 1);
    assert.equal(r.stdout, '');
    assert.match(r.stderr, /stopped: "false" failed with exit code 1 \(line \d+\)/);
});
