#!/usr/bin/env node
'use strict';
// Stand-in platform service: REST API, web host, picture host on one loopback port.
// Prints the port alone on stdout once it listens.

const { createPlatform } = require('./lib/server');

const USAGE = `usage: node tools/fake-platform --port N [--key K] [--upgrade-dir DIR] [--upgrade-flags FILE]
       [--picture-dir DIR] [--sound-dir DIR] [--areas FILE] [--seed S] [--orders N]
       [--page-size N] [--feed-interval-ms MS] [--verbose]`;

const VALUE_OPTIONS = {
    '--port': ['port', 'int'],
    '--key': ['key', 'text'],
    '--upgrade-dir': ['upgradeDir', 'text'],
    '--upgrade-flags': ['upgradeFlags', 'text'],
    '--picture-dir': ['pictureDir', 'text'],
    '--sound-dir': ['soundDir', 'text'],
    '--areas': ['areasFile', 'text'],
    '--seed': ['seed', 'int'],
    '--orders': ['orders', 'int'],
    '--page-size': ['pageSize', 'int'],
    '--feed-interval-ms': ['feedIntervalMs', 'int'],
};

function parseArgs(argv) {
    const opts = { key: process.env.KV_AES_KEY || undefined };
    for (let i = 0; i < argv.length; i++) {
        let arg = argv[i];
        let value;
        const eq = arg.indexOf('=');
        if (arg.startsWith('--') && eq > 0) {
            value = arg.slice(eq + 1);
            arg = arg.slice(0, eq);
        }
        if (arg === '--verbose') {
            opts.verbose = true;
            continue;
        }
        if (arg === '--help' || arg === '-h') {
            return { help: true };
        }
        const option = VALUE_OPTIONS[arg];
        if (!option) {
            return { error: `unknown option ${arg}` };
        }
        if (value === undefined) {
            value = argv[++i];
        }
        if (value === undefined) {
            return { error: `${arg} needs a value` };
        }
        if (option[1] === 'int') {
            if (!/^\d+$/.test(value)) {
                return { error: `${arg} needs a whole number` };
            }
            opts[option[0]] = parseInt(value, 10);
        } else {
            opts[option[0]] = value;
        }
    }
    if (opts.port === undefined) {
        return { error: '--port is required (0 picks a free port)' };
    }
    return { opts };
}

async function main() {
    const parsed = parseArgs(process.argv.slice(2));
    if (parsed.help) {
        process.stdout.write(USAGE + '\n');
        return;
    }
    if (parsed.error) {
        process.stderr.write(`fake-platform: ${parsed.error}\n${USAGE}\n`);
        process.exit(2);
    }
    let platform;
    try {
        platform = createPlatform(parsed.opts);
    } catch (e) {
        process.stderr.write(`fake-platform: ${e.message}\n`);
        process.exit(2);
    }
    const port = await platform.listen(parsed.opts.port);
    process.stdout.write(`${port}\n`);
    let closing = false;
    const stop = () => {
        if (closing) {
            return;
        }
        closing = true;
        platform.close().then(() => process.exit(0));
    };
    process.on('SIGTERM', stop);
    process.on('SIGINT', stop);
}

main().catch((e) => {
    process.stderr.write(`fake-platform: ${e && e.message ? e.message : e}\n`);
    process.exit(1);
});
