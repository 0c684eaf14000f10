// Callers known by an OAuth 2.1 access token (--oauth-issuer, --oauth-jwks FILE, --oauth-audience): a JWT signed
// ES256 or RS256 by a key of the issuer's set, of that issuer, for this server's resource URI, in force, whose claim
// names a caller's entry, is served as that caller through the reference client of the 2026 line (on-behalf-of:
// subject sending X-On-Behalf-Of from its subject, the server's credential and never the token to the gateway); one
// whose claim names no caller is 403; an expired, not yet valid, other issuer's, other audience's or badly signed
// one, or none, is 401 with WWW-Authenticate: Bearer resource_metadata="…", the Protected Resource Metadata document
// (RFC 9728) that names the issuer, served at /.well-known/oauth-protected-resource and under the endpoint's path.
// Usage: node oauth.mjs <vorn> <tools node_modules> (VORN_MCP_HTTP=direct|nginx|tls)
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {join} from 'node:path';
import test from 'node:test';

import {
  callersFile,
  connect,
  credential,
  dir,
  eachCase,
  environment,
  header,
  modules,
  raw,
  skip,
  startGateway,
  startServer,
  textOf,
} from './support.mjs';

let jose;
try {
  jose = createRequire(join(modules, 'x.js'))('jose');
} catch (e) {
  skip(`jose is not installed (scripts/test-tools installs it with the reference clients)\n${e.message}`);
}

const issuer = 'https://issuer.example.test';
const audience = 'https://mcp.example.test/mcp';
const es = await jose.generateKeyPair('ES256', {extractable: true});
const rs = await jose.generateKeyPair('RS256', {extractable: true, modulusLength: 2048});
const stray = await jose.generateKeyPair('ES256', {extractable: true});
const publicJwk = async (key, kid, alg) => ({...(await jose.exportJWK(key)), kid, alg, use: 'sig'});
const jwks = join(dir, 'jwks.json');
writeFileSync(jwks, JSON.stringify({keys: [await publicJwk(es.publicKey, 'es-1', 'ES256'), await publicJwk(rs.publicKey, 'rs-1', 'RS256')]}),
              {mode: 0o600});

// A token: claims over good ones (in force for 5 minutes, of the issuer, for this server), signed by key.
async function jwt(claims = {}, {key = es.privateKey, kid = 'es-1', alg = 'ES256'} = {}) {
  const now = Math.floor(Date.now() / 1000);
  return new jose.SignJWT({iss: issuer, aud: audience, sub: 'alice', iat: now, nbf: now - 5, exp: now + 300, ...claims})
      .setProtectedHeader({alg, kid, typ: 'JWT'})
      .sign(key);
}

const gw = await startGateway();
const file = callersFile([
  {name: 'alice', oauth: {claim: 'sub', equals: 'alice'}, toolsets: ['agents'], 'on-behalf-of': 'subject'},
]);
const server = await startServer(
    ['--callers', file, '--oauth-issuer', issuer, '--oauth-jwks', jwks, '--oauth-audience', audience, '--server-url', gw.url],
    environment());
const open = [];
test.after(async () => {
  for (const c of open) await c.close();
  await server.close();
  await gw.close();
});

const read = {name: 'agents_get', arguments: {'agent-id': 'a1'}};

test('a good token of either algorithm is served as its caller, on behalf of its subject', async () => {
  for (const signer of [{}, {key: rs.privateKey, kid: 'rs-1', alg: 'RS256'}]) {
    gw.take();
    const token = await jwt({}, signer);
    const c = await connect(server, {token});
    open.push(c);
    const result = await c.client.callTool(read);
    assert.equal(result.isError, false, textOf(result));
    const [sent, ...more] = gw.take();
    assert.equal(more.length, 0);
    assert.equal(header(sent, 'x-on-behalf-of'), 'alice');
    assert.equal(header(sent, 'authorization'), `Bearer ${credential}`);
    assert.ok(!sent.headers.some(([, v]) => v.includes(token)), 'the caller\'s token went on to the gateway');
  }
});

test('a good token whose claim names no caller is 403', async () => {
  const res = await raw(server, 'tools/call', read, {token: await jwt({sub: 'mallory'})});
  assert.equal(res.status, 403, res.text);
  assert.equal(gw.take().length, 0);
});

test('a token out of force, of another issuer or audience, badly signed, or none, is 401 naming the metadata', async () => {
  const now = Math.floor(Date.now() / 1000);
  const cases = [
    ['none', undefined],
    ['not a token', 'not.a.token'],
    ['expired', await jwt({exp: now - 60})],
    ['not yet valid', await jwt({nbf: now + 600})],
    ['another issuer', await jwt({iss: 'https://other.example.test'})],
    ['another audience', await jwt({aud: 'https://other.example.test/mcp'})],
    ['a key not the issuer\'s', await jwt({}, {key: stray.privateKey})],
    ['no signature', (await jwt()).replace(/\.[^.]+$/, '.')],
  ];
  await eachCase(cases, ([what]) => what, async ([, token]) => {
    const res = await raw(server, 'tools/call', read, {token});
    assert.equal(res.status, 401, res.text);
    assert.match(res.headers.get('www-authenticate') ?? '', /^Bearer .*resource_metadata="[^"]+\/\.well-known\/oauth-protected-resource[^"]*"/);
  });
  assert.equal(gw.take().length, 0);
});

test('the Protected Resource Metadata names this resource and its issuer, at the root and under the path', async () => {
  const origin = new URL(server.url).origin;
  for (const path of ['/.well-known/oauth-protected-resource', '/.well-known/oauth-protected-resource/mcp']) {
    const res = await server.fetch(`${origin}${path}`);
    assert.equal(res.status, 200, path);
    assert.match(res.headers.get('content-type') ?? '', /^application\/json/);
    const doc = await res.json();
    assert.equal(doc.resource, audience, path);
    assert.deepEqual(doc.authorization_servers, [issuer], path);
  }
});
