'use strict';
// Every request the service received, in order, for tests to read back.

const MAX_RECORDS = 50000;

class Recorder {
    constructor() {
        this.records = [];
        this.nextSeq = 1;
    }

    add(entry) {
        const rec = { seq: this.nextSeq++, ...entry, status: null, fault: null };
        this.records.push(rec);
        if (this.records.length > MAX_RECORDS) {
            this.records.splice(0, this.records.length - MAX_RECORDS);
        }
        return rec;
    }

    since(seq, pathPrefix) {
        return this.records.filter((r) => r.seq > seq && (!pathPrefix || r.path.startsWith(pathPrefix)));
    }

    clear() {
        this.records = [];
    }
}

module.exports = { Recorder };
