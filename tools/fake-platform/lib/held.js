'use strict';
// Replies that a fault holds back: answered when their time is up, or earlier by the control
// call `release`. `delay` gives up a held reply when the client leaves; `late` is a slow
// service that goes on after the client has given up: the request is served either way, so
// what it changes (a payment) is changed, and the reply goes only to a client still there.
// A `status` fault with `serve` is a gateway that answered in the service's place: the
// service serves the request later all the same, and its reply goes nowhere.

// hold: { later, timers, held } of the server; due() runs once, when the time is up or on
// release. Returns a function that forgets the held reply without running due().
function holdReply(ms, path, hold, due) {
    let done = false;
    const forget = () => {
        done = true;
        clearTimeout(t);
        hold.timers.delete(t);
        hold.held.delete(finish);
    };
    const finish = () => {
        if (!done) {
            forget();
            due();
        }
    };
    finish.path = path;
    const t = hold.later(ms, finish);
    hold.held.add(finish);
    return forget;
}

// The `late` fault: answer() serves and replies, serve() only serves.
function holdLate(fault, path, res, hold, answer, serve) {
    holdReply(fault.ms, path, hold, () => (res.destroyed || res.writableEnded ? serve() : answer()));
}

// The `delay` fault: answered normally when due, forgotten when the client leaves.
function holdDelay(fault, path, res, hold, answer) {
    const forget = holdReply(fault.ms, path, hold, () => {
        if (!res.destroyed && !res.writableEnded) {
            answer();
        }
    });
    res.on('close', forget);
}

// The service's side of a gateway's answer: served when due, whoever is still there.
function holdServe(fault, path, hold, serve) {
    holdReply(fault.ms, path, hold, serve);
}

module.exports = { holdLate, holdDelay, holdServe };
