// Pairing and session cryptography with Arcavo, through WebCrypto: ECDH on
// P-256 with raw public keys, HKDF-SHA-256, AES-256-GCM with the tag after
// the ciphertext. Arcavo does the same with OpenSSL.
'use strict';

const ArcavoCripto = (() => {
  const texto = new TextEncoder();

  function unir(...partes) {
    const total = partes.reduce((n, p) => n + p.length, 0);
    const resultado = new Uint8Array(total);
    let posicion = 0;
    for (const p of partes) {
      resultado.set(p, posicion);
      posicion += p.length;
    }
    return resultado;
  }

  function aBase64(bytes) {
    let binario = '';
    for (const b of bytes) binario += String.fromCharCode(b);
    return btoa(binario);
  }

  function deBase64(cadena) {
    const binario = atob(cadena);
    return Uint8Array.from(binario, (c) => c.charCodeAt(0));
  }

  function aleatorios(cuantos) {
    return crypto.getRandomValues(new Uint8Array(cuantos));
  }

  async function nuevoPar() {
    return crypto.subtle.generateKey({ name: 'ECDH', namedCurve: 'P-256' }, false, ['deriveBits']);
  }

  async function publica(par) {
    return new Uint8Array(await crypto.subtle.exportKey('raw', par.publicKey));
  }

  async function secreto(par, publicaAjena) {
    const ajena = await crypto.subtle.importKey('raw', publicaAjena, { name: 'ECDH', namedCurve: 'P-256' }, false, []);
    return new Uint8Array(await crypto.subtle.deriveBits({ name: 'ECDH', public: ajena }, par.privateKey, 256));
  }

  async function derivar(clave, sal, info) {
    const base = await crypto.subtle.importKey('raw', clave, 'HKDF', false, ['deriveBits']);
    const bits = await crypto.subtle.deriveBits(
      { name: 'HKDF', hash: 'SHA-256', salt: sal, info: texto.encode(info) }, base, 256);
    return new Uint8Array(bits);
  }

  async function claveAes(clave, uso) {
    return crypto.subtle.importKey('raw', clave, 'AES-GCM', false, [uso]);
  }

  async function sellar(clave, nonce, datos, asociados) {
    const k = await claveAes(clave, 'encrypt');
    return new Uint8Array(await crypto.subtle.encrypt(
      { name: 'AES-GCM', iv: nonce, additionalData: texto.encode(asociados), tagLength: 128 }, k, datos));
  }

  // The plaintext, or null when the tag does not check.
  async function abrir(clave, nonce, sellado, asociados) {
    const k = await claveAes(clave, 'decrypt');
    try {
      return new Uint8Array(await crypto.subtle.decrypt(
        { name: 'AES-GCM', iv: nonce, additionalData: texto.encode(asociados), tagLength: 128 }, k, sellado));
    } catch (e) {
      return null;
    }
  }

  return { unir, aBase64, deBase64, aleatorios, nuevoPar, publica, secreto, derivar, sellar, abrir };
})();
