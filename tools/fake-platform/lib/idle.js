'use strict';
// Kept-alive connections: how long the service keeps an idle one open, and a control call
// that waits until the service has closed every other connection. A client that pauses
// then holds only pooled connections the service has already closed, as after a real pause.

// By default the service keeps an idle connection longer than a client keeps it in its
// pool (WinINet lets go of one within a couple of minutes), as a service behind a load
// balancer does: a close the client has not seen yet then never meets its next request
// on the way, which WinINet under Wine does not always send again (Node's own 5 s made
// that a race of every pause of about five seconds on a busy machine).
const MAX_IDLE_MS = 600000;
const DEFAULT_IDLE_MS = MAX_IDLE_MS;
// The longest a wait for the other connections to close is held.
const MAX_WAIT_MS = 30000;

class IdleConnections {
    constructor(server) {
        this.server = server;
        this.open = new Set();
        this.closedIdle = 0;
        this.waiters = new Set();
        server.keepAliveTimeout = DEFAULT_IDLE_MS;
        server.on('connection', (sock) => {
            sock.kvBusy = 0;
            sock.kvServed = 0;
            sock.kvTimedOut = false;
            this.open.add(sock);
            // The service's own time-out of an idle kept-alive connection (the socket's
            // time-out between requests; the service then ends it).
            sock.on('timeout', () => {
                sock.kvTimedOut = true;
            });
            sock.on('close', () => {
                this.open.delete(sock);
                if (sock.kvTimedOut && sock.kvBusy === 0 && sock.kvServed > 0) {
                    this.closedIdle += 1;
                }
                this.wake();
            });
        });
        server.on('request', (req, res) => {
            const sock = req.socket;
            sock.kvBusy += 1;
            res.once('close', () => {
                sock.kvBusy -= 1;
                sock.kvServed += 1;
            });
        });
    }

    setIdleMs(ms) {
        this.server.keepAliveTimeout = ms;
    }

    restore() {
        this.setIdleMs(DEFAULT_IDLE_MS);
    }

    state(except) {
        return { idleMs: this.server.keepAliveTimeout, closedIdle: this.closedIdle,
            open: [...this.open].filter((s) => s !== except).length };
    }

    wake() {
        for (const w of [...this.waiters]) {
            w();
        }
    }

    // Answers res once no connection but its own is open (or after MAX_WAIT_MS), and closes
    // its own, so that the caller keeps no pooled connection either.
    waitForOthers(req, res) {
        const own = req.socket;
        let timer = null;
        const finish = () => {
            if (this.state(own).open > 0 && timer) {
                return;
            }
            clearTimeout(timer);
            this.waiters.delete(finish);
            const body = Buffer.from(JSON.stringify(this.state(own)), 'utf8');
            res.writeHead(200, { 'Content-Type': 'application/json; charset=utf-8', 'Content-Length': body.length,
                Connection: 'close' });
            res.end(body);
        };
        timer = setTimeout(() => {
            timer = null;
            finish();
        }, MAX_WAIT_MS);
        this.waiters.add(finish);
        res.once('close', () => {
            clearTimeout(timer);
            this.waiters.delete(finish);
        });
        finish();
    }

    // The control calls of this module; false when the request is none of them.
    //   POST /__control/idle {"ms":N}: close a kept-alive connection after N ms without a
    //     request ({} : the default, 600000); answers the state
    //   GET /__control/idle: the state {idleMs, closedIdle, open}
    //   GET /__control/idle/wait: the state, once the service has closed every other connection
    handle(req, res, url, bodyText) {
        const route = `${req.method} ${url.pathname}`;
        const answer = (status, value) => {
            const body = Buffer.from(JSON.stringify(value), 'utf8');
            res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8', 'Content-Length': body.length });
            res.end(body);
        };
        switch (route) {
            case 'POST /__control/idle': {
                let data = {};
                try {
                    data = bodyText.trim() === '' ? {} : JSON.parse(bodyText);
                } catch (e) {
                    answer(400, { error: 'body is not JSON' });
                    return true;
                }
                const ms = data.ms === undefined ? DEFAULT_IDLE_MS : data.ms;
                if (!Number.isInteger(ms) || ms < 1 || ms > MAX_IDLE_MS) {
                    answer(400, { error: `ms must be an integer from 1 to ${MAX_IDLE_MS}` });
                    return true;
                }
                this.setIdleMs(ms);
                answer(200, this.state(req.socket));
                return true;
            }
            case 'GET /__control/idle':
                answer(200, this.state(req.socket));
                return true;
            case 'GET /__control/idle/wait':
                this.waitForOthers(req, res);
                return true;
            default:
                return false;
        }
    }
}

module.exports = { IdleConnections, DEFAULT_IDLE_MS };
