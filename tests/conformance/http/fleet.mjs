// Replicas of the shared tool server behind nginx, one of them killed and another drained under load, and what must
// hold of it: what the replicas' test (replicas.mjs, a few agents) and bench (bench/http_replicas.mjs, 1,000 agents)
// run. nginx ends TLS and speaks HTTP/2 to the agents, in front of 3 replicas on loopback that share a callers file
// and a --state-key (the README's configuration for replicas: round robin, a request passed to the next replica only
// when the one chosen could not be reached); a crowd of agents in 4 callers (agents.mjs: reads; creates that wait
// with progress, each with an Idempotency-Key the gateway counts; creates run as tasks and polled) runs against it.
// At the kill, the gateway holds what reaches it and the agents start nothing new, so that every call under way is
// under way for good and none ends as the replica goes: then one replica is killed (SIGKILL), another drained
// (SIGTERM) and, once it exited, started again on its port; the gateway answers again and the agents go on. nginx is
// not reloaded to take the drained one out of its rotation, as a platform would: a reload ends nginx's HTTP/2
// connections with GOAWAY, and the agents' HTTP/2 client (undici 7) then fails the streams under way on them,
// which the GOAWAY lets finish; with nothing new sent while it drains, none reaches it anyway. A task is also made straight
// through each of those two replicas before the kill, so that both hold one. After the run: the checks of check().
// A part whose flag this vorn lacks (--state-key, --drain-timeout, --audit) is skipped, and says so.
import {execFileSync} from 'node:child_process';
import {randomBytes} from 'node:crypto';
import {chmodSync, readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {callerKinds, crowdGateway, percentiles, startCrowd, tally} from './agents.mjs';
import {
  callersFile,
  cert,
  connect,
  dir,
  environment,
  modules,
  raw,
  sdk,
  seal,
  sleep,
  span,
  startNginx,
  startServer,
  token,
  unseal,
  vorn,
  watchProcess,
} from './support.mjs';

// The flags of the replicas' issue this vorn has, read off its help.
export function features() {
  const help = execFileSync(vorn, ['mcp', '--help'], {encoding: 'utf8', env: {PATH: process.env.PATH ?? '/usr/bin:/bin'}});
  const has = (flag) => new RegExp(`--${flag}\\b`).test(help);
  return {listen: has('listen'), seal: has('state-key'), drain: has('drain-timeout'), audit: has('audit')};
}

const extension = {extensions: {'io.modelcontextprotocol/tasks': {}}};
const traceOf = (traceparent) => traceparent?.split('-')[1];

// Runs the whole: options {agents, workers, reads, jobs (each agent's counts), killAfterMs (the soonest the kill may
// come, from the agents' start), minCreates (and not before the gateway saw this many creates), runMs (if given, the
// agents' loops end then, from their start, whatever their counts), burstyRate, holdMs, drainTimeout, say (progress
// lines)}. Resolves with {checks (each {name, ok, detail, skipped}), figures, have (the flags this vorn has), ctx
// (what the checks read: the records, nginx's log, the audit lines ...)}.
export async function runFleet(o) {
  // Whatever ends this process, what it started ends with it.
  const started = [];
  const end = () => started.forEach((kill) => kill());
  process.once('exit', end);
  try {
    return await fleet(o, started);
  } finally {
    end();
    process.off('exit', end);
  }
}

async function fleet(o, started) {
  const say = o.say ?? (() => {});
  const have = features();
  const gateway = await crowdGateway({reads: 3});
  started.push(() => gateway.close());
  const kinds = callerKinds(o.agents, {variant: 'jobs', burstyRate: o.burstyRate ?? 50});
  for (const k of kinds) Object.assign(k, token(k.name));
  const callers = callersFile(kinds.map((k) => ({name: k.name, 'token-sha256': k.sha256, ...k.entry})));
  const keyFile = join(dir, 'state.key');
  writeFileSync(keyFile, randomBytes(32), {mode: 0o600});
  chmodSync(keyFile, 0o600);
  const key = readFileSync(keyFile).subarray(0, 32);
  const pollers = kinds.find((k) => k.name === 'pollers'), steady = kinds.find((k) => k.name === 'steady');

  // ---- The replicas and nginx ----
  const processes = [];  // every replica process started: {slot, generation, server, proc, audit, started, ended}
  const start = async (slot, listen = '127.0.0.1:0') => {
    const generation = processes.filter((p) => p.slot === slot).length;
    const audit = have.audit ? join(dir, `audit-${slot}-${generation}.log`) : undefined;
    const args = ['--callers', callers, '--server-url', gateway.url, ...(have.seal ? ['--state-key', keyFile] : []),
                  ...(have.drain ? ['--drain-timeout', o.drainTimeout ?? '30s'] : []), ...(audit ? ['--audit', audit] : [])];
    const server = await startServer(args, environment(), {alone: true, listen});
    started.push(() => server.child.exitCode === null && server.child.signalCode === null && server.child.kill('SIGKILL'));
    const p = {slot, generation, server, proc: watchProcess(server.child.pid), audit, started: Date.now(), direct: []};
    server.exited.then((e) => ((p.ended = Date.now()), (p.exit = e)));
    processes.push(p);
    return p;
  };
  const replicas = [];
  for (let slot = 0; slot < 3; slot++) replicas.push(await start(slot));
  const address = (p) => `127.0.0.1:${p.server.port}`;
  const nginx = await startNginx(undefined, '/mcp', {replicas: replicas.map(address)});
  started.push(() => nginx.kill());
  const url = `https://127.0.0.1:${nginx.port}/mcp`;
  say(`3 replicas on ${replicas.map(address).join(', ')} behind nginx at ${url}`);

  // A request of the fleet's own straight to a replica carries a traceparent of its own, so that its audit line is
  // known; its process keeps the trace.
  const directFetch = (p) => async (u, init = {}) => {
    const headers = new Headers(init.headers);
    const trace = `f1ee7${randomBytes(14).toString('hex').slice(0, 27)}`;
    headers.set('traceparent', `00-${trace}-${randomBytes(8).toString('hex')}-01`);
    p.direct.push(trace);
    return globalThis.fetch(u, {...init, headers});
  };
  const straight = (p) => ({url: p.server.url, fetch: directFetch(p)});
  const probe = async (p, path) => {
    const res = await globalThis.fetch(`${p.server.origin}${path}`);
    return {status: res.status, text: await res.text()};
  };

  // ---- The run ----
  const plan = (extra) => ({url, ca: cert().ca, reads: o.reads, jobs: o.jobs, pollEvery: 300, readPause: [400, 600],
                            resumeSpreadMs: 1000,
                            deadline: Date.now() + (o.runMs ?? 60_000) + 120_000, ...extra});
  // A warm-up, one agent a caller and one call each, so that the replicas' first allocations and gateway connections
  // are in place before their samples of 'before'; its records are not the run's.
  await startCrowd(modules, kinds.map((k) => ({...k, agents: 3})), plan({reads: 1, jobs: 1}), {workers: 1, spreadMs: 0}).done;
  const warmCreates = new Set(gateway.creates.keys());
  for (const p of processes) p.proc.phase = 'before';
  await sleep(1000);
  for (const p of processes) p.proc.phase = 'during';
  const begun = Date.now();
  const crowd = startCrowd(modules, kinds, plan(o.runMs ? {until: begun + o.runMs} : {}), {workers: o.workers});
  started.push(() => crowd.stop());
  say(`${o.agents} agents in ${crowd.workers} workers`);
  const ended = crowd.done.then((d) => (crowd.result = d));
  const killAt = begun + (o.killAfterMs ?? 30_000);
  while ((Date.now() < killAt || gateway.creates.size - warmCreates.size < (o.minCreates ?? 0)) && !crowd.result) {
    await sleep(100);
  }
  if (crowd.result) throw new Error('the agents ended before the kill came');
  const [K, D] = [replicas[0], replicas[1]];

  // A task made straight through each of the two, whose job is still going at the kill.
  const made = [];
  if (have.seal) {
    for (const p of [K, D]) {
      const tasks = new sdk.TasksClientExtension();
      const c = await connect(straight(p), {token: pollers.token, clientOptions: {extensions: [tasks]}});
      const idem = `direct-${p.slot}-${randomBytes(4).toString('hex')}`;
      const outcome = await tasks.callTool({name: 'compute-jobs_create-job', arguments: {
        'idempotency-key': idem, compute: {accelerator: 'A', gpu_count: 1, ephemeral_disk_gb: 1},
        container: {image: 'registry.example.test/a:1', command: ['true']}, wait: true,
        // The killed one's wait reads no more before it dies: the others read the job to its end. The drained one's
        // ends soon, as its drain lets it.
        'wait-interval': p === K ? '30s' : '100ms'}});
      await c.close();
      made.push({slot: p.slot, key: idem, task: outcome.kind === 'task' ? outcome.task.taskId : undefined, outcome});
    }
  }

  // The kill: the gateway holds what reaches it, and for a while the agents go on, so that most of them have a call
  // under way, held; then they start nothing new, and once nothing moves, what is under way is known.
  const holdAt = Date.now();
  gateway.hold();
  await sleep(o.holdMs ?? 1500);
  await crowd.pause();
  // Settled once the calls under way stay the same for a second: each is held at the gateway, or between two reads
  // of its wait, whose next is held.
  let underWay = await crowd.underWay();
  for (let quiet = 0, n = 0; quiet < 5 && n < 150; n++) {
    await sleep(200);
    const now = await crowd.underWay();
    const same = now.length === underWay.length && now.every((r) => underWay.some((u) => u.trace === r.trace));
    quiet = same ? quiet + 1 : 0;
    underWay = now;
  }
  const killedAt = Date.now();
  K.server.child.kill('SIGKILL');
  await K.server.exited;
  say(`killed replica ${address(K)} with ${underWay.length} calls under way over all, ${gateway.held()} held at the gateway`);
  // D drained: nothing reaches it through nginx meanwhile, the agents starting nothing new (a platform would have
  // taken it out of the rotation first). A probe and a new request straight to it see it drain. A vorn that does not
  // drain (no --drain-timeout) is not stopped: its SIGTERM would cut what it has under way.
  const drainedAt = Date.now();
  let drainProbe, dExit = {}, D2 = D;
  if (have.drain) {
    D.server.child.kill('SIGTERM');
    for (let i = 0; i < 200 && (await probe(D, '/readyz')).status === 200; i++) await sleep(50);
    const turned = await raw(straight(D), 'tools/call', {name: 'agents_get', arguments: {'agent-id': 'late'}}, {token: steady.token});
    drainProbe = {ready: await probe(D, '/readyz'), health: await probe(D, '/healthz'), turned: {status: turned.status, retryAfter: turned.headers.get('retry-after')}};
  }
  gateway.release();
  if (have.drain) {
    dExit = await D.server.exited;
    say(`drained replica ${address(D)}: exit ${dExit.code ?? dExit.signal}`);
    D2 = await start(D.slot, address(D));
    D2.proc.phase = 'during';
    replicas[1] = D2;
    for (let i = 0; i < 200 && (await probe(D2, '/readyz')).status !== 200; i++) await sleep(50);
  }
  const resumedAt = Date.now();
  await crowd.resume();
  say('the agents go on');

  // The tasks made straight through K and D, read to their end through nginx (the replicas left and the new one).
  if (made.length) {
    const tasks = new sdk.TasksClientExtension();
    const c = await connect({url, fetch: trustedFetch()}, {token: pollers.token, clientOptions: {extensions: [tasks]}});
    for (const m of made) {
      if (!m.task) continue;
      let status;
      for (let i = 0; i < 100 && !['completed', 'failed', 'cancelled'].includes(status); i++) {
        try {
          status = (await tasks.get(m.task)).status;
        } catch (e) {
          m.error = String(e.message).slice(0, 200);
          break;
        }
        if (status !== 'completed') await sleep(300);
      }
      m.end = status;
    }
    await c.close();
  }

  const {records, cpuMs} = await ended;
  const endedAt = Date.now();
  for (const p of processes) p.proc.phase = 'after';

  // Another caller's, a tampered and an expired task id, sent straight to every live replica.
  const forged = [];
  if (have.seal) {
    const real = made.find((m) => m.task)?.task ?? records.find((r) => r.task)?.task;
    const plain = real && unseal(key, 'w2.', real);
    if (real && plain) {
      const expired = seal(key, 'w2.', JSON.stringify({...JSON.parse(plain), expires: Date.now() - 60_000}));
      const tampered = real.slice(0, 12) + (real[12] === 'A' ? 'B' : 'A') + real.slice(13);
      for (const p of replicas.filter((q) => q !== K)) {
        for (const [what, id, who] of [['another caller\'s', real, steady], ['tampered', tampered, pollers],
                                       ['expired', expired, pollers]]) {
          const before = gateway.requests;
          const res = await raw(straight(p), 'tasks/get', {taskId: id}, {token: who.token, capabilities: extension});
          const m = res.messages[0];
          forged.push({replica: address(p), what, status: res.status, refused: Boolean(m?.error) || m?.result?.isError === true,
                       text: res.text.slice(0, 300), sent: gateway.requests - before});
        }
      }
    } else {
      forged.push({what: 'a real task id to forge from', refused: false, text: real ? 'it did not open with the key' : 'no task was made'});
    }
  }
  await sleep(2000);
  for (const p of processes) p.proc.stop();
  for (const p of replicas) {
    if (p !== K) await p.server.close().catch((e) => (p.closeError = e.message.slice(0, 500)));
  }
  await nginx.close();
  await gateway.close();

  const access = nginx.access().split('\n').filter(Boolean).map((l) => JSON.parse(l));
  const audits = Object.fromEntries(processes.filter((p) => p.audit).map((p) => {
    let lines = [];
    try {
      lines = readFileSync(p.audit, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
    } catch {}
    return [`${p.slot}/${p.generation}`, lines];
  }));
  const ctx = {have, kinds, records, cpuMs, access, audits, processes, K, D, D2, made, forged, underWay, gateway, warmCreates,
               holdAt, killedAt, drainedAt, resumedAt, begun, endedAt, dExit, drainProbe, address};
  return {checks: check(ctx), figures: figures(ctx), have, ctx};
}

// A fetch of the fleet's own through nginx, trusting the run's certificate, HTTP/2.
function trustedFetch() {
  const agent = new sdk.undici.Agent({allowH2: true, connect: {ca: cert().ca}});
  return (u, init = {}) => sdk.undici.fetch(u, {...init, dispatcher: agent});
}

// An operation's end, as its agent saw it: answered (a result, a failed call's result, a JSON-RPC error, a 429), or
// without any (its connection or stream cut, or a 5xx of nginx's own).
const noResult = (r) => r.outcome === 'cut' || (r.outcome === 'http' && r.status >= 500);

function check(x) {
  const out = [];
  const add = (name, ok, detail, skipped) => out.push({name, ok: Boolean(ok), detail, skipped});
  const last = new Map();  // trace -> the last access line of that operation
  for (const a of x.access) {
    const t = traceOf(a.traceparent);
    if (t) last.set(t, a);
  }
  // The replica that finally took a request: the last of its upstreams (an earlier one could not be reached).
  const upstreamOf = (trace) => last.get(trace)?.upstream.split(/,\s*/).at(-1);
  const k = x.address(x.K), d = x.address(x.D);
  const kill = new Set(x.underWay.map((r) => r.trace));
  const byTrace = new Map(x.records.map((r) => [r.trace, r]));

  // 1. The calls cut on the killed replica are exactly its calls under way then, each ending with no result.
  const onK = x.underWay.filter((r) => upstreamOf(r.trace) === k).map((r) => r.trace);
  const cut = x.records.filter(noResult).map((r) => r.trace);
  const missing = onK.filter((t) => !noResult(byTrace.get(t) ?? {})), extra = cut.filter((t) => !onK.includes(t));
  const unknown = x.underWay.filter((r) => !last.has(r.trace)).length;
  add('the calls cut on the killed replica are exactly its calls under way then, each ending without a result',
      onK.length > 0 && missing.length === 0 && extra.length === 0 && unknown === 0,
      `${onK.length} under way on it, ${cut.length} ended without a result; under way there but answered: ${missing.length}` +
      `, cut but not under way there: ${extra.length} (${extra.slice(0, 3).map((t) => describe(byTrace.get(t), upstreamOf(t))).join('; ')})` +
      `, under way but never through nginx: ${unknown}`);

  // 2. Every create reached the gateway once, the cut ones included.
  const keys = new Map();
  for (const r of x.records) {
    if (!r.key) continue;
    const was = keys.get(r.key) ?? {sent: false};
    // A create refused at the gate (429) was not sent; any other attempt was, or was under way at the kill.
    if (r.outcome !== 'refused') was.sent = true;
    keys.set(r.key, was);
  }
  for (const m of x.made) keys.set(m.key, {sent: true});
  const wrong = [...keys].filter(([key, v]) => (x.gateway.creates.get(key) ?? 0) !== (v.sent ? 1 : 0));
  const cutCreates = x.records.filter((r) => r.key && noResult(r)).length;
  add('every create reached the gateway once (counted by its Idempotency-Key, the cut ones included)',
      keys.size > 0 && wrong.length === 0,
      `${keys.size} creates (${cutCreates} of them cut); counted otherwise: ${wrong.length}` +
      `${wrong.slice(0, 3).map(([key]) => ` ${key}×${x.gateway.creates.get(key) ?? 0}`).join('')}`);

  // 3. After the kill, no 5xx but those of the cut calls.
  const late = x.access.filter((a) => a.msec * 1000 >= x.killedAt && a.status >= 500);
  const lateOther = late.filter((a) => !cut.includes(traceOf(a.traceparent)));
  const clientLate = x.records.filter((r) => r.end >= x.killedAt && r.status >= 500 && !noResult(r));
  add('after the kill no 5xx but those of the cut calls', lateOther.length === 0 && clientLate.length === 0,
      `${late.length} 5xx in nginx's log after the kill, ${lateOther.length} of no cut call` +
      `${lateOther.slice(0, 3).map((a) => ` (${a.status} from ${a.upstream})`).join('')}; agents told a 5xx with an answer: ${clientLate.length}`);

  // 4. Every task made through the killed or the drained replica is read to its end through the others.
  const tasks = x.records.filter((r) => r.op === 'task' && r.task && [k, d].includes(upstreamOf(r.trace)) &&
                                        (r.end < x.killedAt) && r.taskEnd !== undefined);
  const open = tasks.filter((r) => {
    const polls = x.records.filter((p) => p.op === 'poll' && p.made === r.trace);
    return polls.some((p) => p.start >= x.killedAt);
  });
  const notEnded = [...open.filter((r) => r.taskEnd !== 'completed').map((r) => `${r.task.slice(0, 16)}…: ${r.taskEnd}`),
                    ...x.made.filter((m) => m.end !== 'completed').map((m) => `made on ${m.slot}: ${m.end ?? m.error ?? JSON.stringify(m.outcome).slice(0, 200)}`)];
  add('every task made through the killed or drained replica is read to its end through the others',
      x.have.seal ? (open.length + x.made.length > 0 && notEnded.length === 0) : false,
      `${open.length} tasks of the agents made there and read after the kill, ${x.made.length} made there straight; ` +
      `not read to their end: ${notEnded.length}${notEnded.slice(0, 3).map((s) => ` (${s})`).join('')}`,
      !x.have.seal && 'needs --state-key');

  // 5. The drained replica's calls all end with their results, and it exits 0.
  const onD = x.records.filter((r) => upstreamOf(r.trace) === d && r.start < x.drainedAt && r.end > x.drainedAt &&
                                      x.processes.find((p) => p === x.D).started <= r.start);
  const dUnder = x.underWay.filter((r) => upstreamOf(r.trace) === d).length;
  const dBad = onD.filter((r) => r.outcome !== 'result');
  add('the drained replica\'s calls all end with their results, and it exits 0',
      x.have.drain ? onD.length > 0 && dBad.length === 0 && x.dExit.code === 0 && x.drainProbe?.ready.status === 503 &&
                         x.drainProbe?.health.status === 200 && x.drainProbe?.turned.status === 503 &&
                         /^\d+$/.test(x.drainProbe?.turned.retryAfter ?? '') : false,
      `${onD.length} under way on it at SIGTERM (${dUnder} of them held at the gateway), not answered: ${dBad.length}` +
      `${dBad.slice(0, 3).map((r) => ` (${describe(r, d)})`).join('')}; exit ${x.dExit.code ?? x.dExit.signal}; ` +
      `while it drained /readyz ${x.drainProbe?.ready.status}, /healthz ${x.drainProbe?.health.status}, a new request ` +
      `${x.drainProbe?.turned.status} with Retry-After ${x.drainProbe?.turned.retryAfter}`,
      !x.have.drain && 'needs --drain-timeout');

  // 6. Another caller's, a tampered and an expired task id are refused by every replica.
  const accepted = x.forged.filter((f) => !f.refused || f.sent > 0);
  add('another caller\'s, a tampered and an expired task id are refused by every replica (those running)',
      x.have.seal ? x.forged.length > 0 && accepted.length === 0 : false,
      `${x.forged.length} tried, answered or sent on: ${accepted.length}${accepted.slice(0, 3).map((f) => ` (${f.what} at ${f.replica}: ${f.text})`).join('')}`,
      !x.have.seal && 'needs --state-key');

  // 7. A caller over its limit gets 429 and the others are not held back.
  const t = tally(x.records, x.kinds);
  const others = Object.entries(t).filter(([name]) => name !== 'bursty');
  add('a caller over its limit gets 429 with Retry-After, and no other caller any',
      t.bursty.tooMany > 0 && t.bursty.noRetryAfter === 0 && others.every(([, s]) => s.tooMany === 0),
      `bursty: ${t.bursty.tooMany} 429s (${t.bursty.noRetryAfter} without Retry-After); ` +
      others.map(([name, s]) => `${name}: ${s.tooMany}`).join(', '));

  // 8. One audit line per request received, on every replica.
  if (x.have.audit) {
    const wrongLines = [];
    for (const p of x.processes) {
      const lines = x.audits[`${p.slot}/${p.generation}`] ?? [];
      const addr = x.address(p);
      // Its address's requests from its start until the next process on its port started.
      const until = x.processes.find((q) => q.slot === p.slot && q.generation === p.generation + 1)?.started ?? Infinity;
      const expected = x.access.filter((a) => a.upstream.split(/,\s*/).at(-1) === addr && a.msec * 1000 >= p.started &&
                                              a.msec * 1000 < until)
                           .map((a) => traceOf(a.traceparent))
                           .filter((tr) => !(p === x.K && cut.includes(tr)));
      expected.push(...p.direct);
      const got = lines.map((l) => traceOf(l.traceparent));
      const a = count(expected), b = count(got);
      const diff = [...new Set([...a.keys(), ...b.keys()])].filter((tr) => a.get(tr) !== b.get(tr));
      if (diff.length) wrongLines.push(`${addr} (${p.generation ? 'started again' : 'first'}): ${expected.length} requests, ${got.length} lines, ${diff.length} differ`);
    }
    add('one audit line per request received, on every replica', wrongLines.length === 0,
        wrongLines.length ? wrongLines.join('; ') : `${Object.values(x.audits).reduce((n, l) => n + l.length, 0)} lines over ${x.processes.length} processes`);
  } else {
    add('one audit line per request received, on every replica', false, '', 'needs --audit');
  }

  // 9. Memory, threads and descriptors flat on every replica. A sanitizer's build keeps freed memory aside for a while
  // (its quarantine), so its resident memory says nothing of what the server keeps, and it runs the command on a
  // thread of its own, gone as the process ends: only its descriptors, and its threads within that one, are held.
  const sanitized = (() => {
    try {
      return execFileSync('ldd', [vorn], {encoding: 'utf8'}).includes('libasan');
    } catch {
      return false;
    }
  })();
  const flat = x.processes.map((p) => {
    const s = p.proc.samples;
    const during = s.filter((q) => q.phase === 'during');
    const warm = during.slice(Math.floor(during.length / 5));
    const rss = span(warm, 'rssKiB'), thr = span(s, 'threads');
    const first = s.find((q) => q.phase === 'before') ?? s[0], lastOne = s.at(-1);
    const ok = (thr[0] === thr[1] || (sanitized && thr[1] - thr[0] <= 1)) && (p === x.K || p === x.D || lastOne.fds <= first.fds + 64) && (rss[1] - rss[0] <= 32 * 1024 || !warm.length || sanitized);
    return {ok, text: `${x.address(p)}${p.generation ? "'" : ''}: RSS ${(rss[0] / 1024).toFixed(1)}–${(rss[1] / 1024).toFixed(1)} MiB, threads ${thr.join('–')}, descriptors ${first?.fds} → ${lastOne?.fds}`};
  });
  add('memory, threads and descriptors flat on every replica', flat.every((f) => f.ok),
      flat.map((f) => f.text).join('; ') + (sanitized ? ' (a sanitizer build: its memory not held)' : ''));
  return out;
}

function count(list) {
  const m = new Map();
  for (const v of list) m.set(v, (m.get(v) ?? 0) + 1);
  return m;
}

function describe(r, upstream) {
  return r ? `${r.kind} ${r.op} via ${upstream ?? '?'}: ${r.outcome}${r.status ? ` ${r.status}` : ''} ${r.error ?? ''}`.slice(0, 200) : '?';
}

function figures(x) {
  const reads = x.records.filter((r) => r.kind === 'steady' && r.op === 'read' && r.outcome === 'result');
  // The same reads as nginx timed them: from their request's first byte to their answer's last, replica included.
  const readTraces = new Set(reads.map((r) => r.trace));
  const timed = x.access.filter((a) => readTraces.has(traceOf(a.traceparent)))
                    .map((a) => ({start: a.msec * 1000 - a.request_time * 1000, end: a.msec * 1000}));
  const window = (list, after) => list.filter((r) => (after ? r.start >= x.resumedAt : r.end < x.holdAt && r.start >= x.begun + 3000));
  return {
    nginxBefore: percentiles(window(timed, false)),
    nginxAfter: percentiles(window(timed, true)),
    agents: x.kinds.reduce((n, k) => n + k.agents, 0),
    callers: Object.fromEntries(x.kinds.map((k) => [k.name, k.agents])),
    tally: tally(x.records, x.kinds),
    before: percentiles(window(reads, false)),
    after: percentiles(window(reads, true)),
    cut: x.records.filter(noResult).length,
    underWay: x.underWay.length,
    killAt: (x.killedAt - x.begun) / 1000,
    pausedMs: x.resumedAt - x.holdAt,
    seconds: (x.endedAt - x.begun) / 1000,
    creates: x.gateway.creates.size - x.warmCreates.size,
    cpuMs: x.cpuMs,
    requests: x.access.length,
  };
}
