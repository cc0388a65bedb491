'use strict';
// The scripts end every process they start (the stand-in service, Xvfb, the
// Wine server, the client and its helpers), when they run to their end and
// when an INT or TERM stops them. Each run here carries a mark of its own in
// its environment, which every process it starts inherits, also the Windows
// programs that Wine starts detached: once the script has ended, no process
// may carry it. The runs use the build's Wine prefix one after the other (or
// the copy that KV_WINEPREFIX names: scripts/test runs them on a prefix of their own).
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');

const TOP = path.join(__dirname, '..', '..');
const BUILD = path.join(process.env.KV_BUILD_ROOT || path.join(TOP, 'build'), 'x86_64');
const NEEDED = ['bin/Kestavon.exe', 'bin/kitdemo.exe', 'bin/kv_hallshot.exe', 'tests/e2e/lib/kvprobe.exe'];
const skip = (!fs.existsSync('/usr/lib/wine/wineserver') && 'Wine is not installed') ||
    (!NEEDED.every((f) => fs.existsSync(path.join(BUILD, f))) && 'no x86_64 build (scripts/build x86_64)');

// "pid command line" of every process whose environment holds MARK=1.
function marked(mark) {
    const want = Buffer.from(`\0${mark}=1\0`);
    const found = [];
    for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
        try {
            const env = Buffer.concat([Buffer.from('\0'), fs.readFileSync(`/proc/${pid}/environ`), Buffer.from('\0')]);
            if (!env.includes(want))
                continue;
            const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').join(' ').trim();
            if (cmd)
                found.push(`${pid} ${cmd}`);
        } catch {
            // gone meanwhile, or not ours to read
        }
    }
    return found;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function poll(seconds, fn) {
    for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(200)) {
        const v = fn();
        if (v)
            return v;
    }
    return null;
}

let runs = 0;

// Runs scripts/SCRIPT ARGS with a mark of its own; with `until`, sends
// `signal` once a process of the run matches it. Resolves to the exit code,
// the signal that ended it and its output, once it has ended.
async function run(t, script, args, { until, signal, env = {} } = {}) {
    const mark = `KV_RUN_SCRIPTS_TEST_${process.pid}_${++runs}`;
    const childEnv = { ...process.env, ...env, [mark]: '1' };
    delete childEnv.DISPLAY; // the scripts start a display of their own
    delete childEnv.KV_OWN_OUTPUT;
    const child = spawn(path.join(TOP, 'scripts', script), args,
        { env: childEnv, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    child.stdout.on('data', (d) => out += d);
    child.stderr.on('data', (d) => out += d);
    const ended = new Promise((resolve) => child.on('exit', (code, sig) => resolve({ code, sig })));
    let exited = false;
    child.on('exit', () => exited = true);
    // Whatever happens here, nothing of the run outlives the test.
    t.after(() => {
        if (!exited)
            child.kill('SIGKILL');
        for (const line of marked(mark))
            try { process.kill(Number(line.split(' ')[0]), 'SIGKILL'); } catch { /* gone */ }
    });
    if (until) {
        const seen = await poll(400, () => exited || marked(mark).find((l) => until.test(l)));
        assert.ok(typeof seen === 'string', `${script} ${args.join(' ')}: no ${until} before it ended\n${out}`);
        child.kill(signal);
    }
    const result = await Promise.race([ended, new Promise((resolve) => setTimeout(resolve, 600000, null).unref())]);
    assert.ok(result, `${script} ${args.join(' ')} did not end\n${out}`);
    // Processes that were ended at the very end take a moment to go.
    const left = await poll(10, () => marked(mark).length === 0) ? [] : marked(mark);
    assert.deepEqual(left, [], `${script} ${args.join(' ')} left these running:\n${left.join('\n')}\n${out}`);
    return { ...result, out };
}

// The runs' screenshots go to a folder of the test's own, removed after it:
// the build's folder is the tests' beside it, which read theirs back.
function ownShots(t) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kv-shots-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    return { E2E_SHOTS: dir };
}

const LEFT_NOTE = /processes of the run were still running/;

test('runs to their end leave nothing running, and needed no help at the end', { skip }, async (t) => {
    const shots = ownShots(t);
    const cases = [
        // A mode's own trap once replaced the script's: the Wine server stayed.
        { script: 'screenshot', args: ['hall', 'feed'], expect: /hall-feed\.png/ },
        // The harness's clean-up in the benchmark's subshell stopped at its first failing command.
        // (A small run: beside the other tests a hundred cards took longer than a run may.)
        { script: 'bench', args: ['memory'], env: { KV_BENCH_POLLS: '2', KV_BENCH_CARDS: '2' },
            expect: /client-memory-growth-\d+-polls:/ },
    ];
    for (const c of cases) {
        const r = await run(t, c.script, c.args, { env: { ...c.env, ...shots } });
        assert.equal(r.code, 0, `${c.script} ${c.args.join(' ')}\n${r.out}`);
        assert.match(r.out, c.expect);
        assert.doesNotMatch(r.out, LEFT_NOTE, 'the script ended what it started itself');
    }
});

test('an interrupted run ends everything it started', { skip }, async (t) => {
    const shots = ownShots(t);
    const cases = [
        { script: 'screenshot', args: ['kit'], until: /kitdemo\.exe/, signal: 'SIGTERM' },
        { script: 'run', args: [], until: /Kestavon\.exe/, signal: 'SIGINT' },
        { script: 'bench', args: ['memory'], until: /Kestavon\.exe/, signal: 'SIGTERM' },
    ];
    for (const c of cases) {
        const r = await run(t, c.script, c.args, { ...c, env: shots });
        assert.notEqual(r.code, 0, `${c.script} ${c.args.join(' ')} reports the interruption\n${r.out}`);
        assert.match(r.out, /interrupted; ending the processes of this run/);
    }
});
