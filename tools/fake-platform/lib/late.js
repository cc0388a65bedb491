'use strict';
// The `late` fault: a slow service that goes on after the client has given up. The request is
// held for `ms` (or until the control call `release`) and then served whether or not its
// connection is still open, so what it changes (a payment) is changed either way; the reply
// goes out only to a client that is still there.

// hold: { later, timers, held } of the server; answer() serves and replies, serve() only serves.
function holdLate(fault, path, res, hold, answer, serve) {
    let done = false;
    const finish = () => {
        if (done) {
            return;
        }
        done = true;
        clearTimeout(t);
        hold.timers.delete(t);
        hold.held.delete(finish);
        if (res.destroyed || res.writableEnded) {
            serve();
        } else {
            answer();
        }
    };
    finish.path = path;
    const t = hold.later(fault.ms, finish);
    hold.held.add(finish);
}

module.exports = { holdLate };
