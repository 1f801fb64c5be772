// The content script: marks the login fields of the page, fills them when
// the user chooses an entry (from the mark's list or the popup), and offers
// to save a login the user submitted. Nothing is filled without a gesture.
'use strict';

(() => {
  const pedir = (mensaje) => chrome.runtime.sendMessage(mensaje);
  let grupos = [];

  function campos() {
    return grupos.flatMap((g) => [g.usuario, g.clave]).filter(Boolean);
  }

  function buscar() {
    grupos = ArcavoCampos.grupos();
    ArcavoMarca.seguir(campos(), abrirLista);
    vigilarEnvios();
  }

  // The group of a field, or the first group.
  function grupoDe(campo) {
    return (campo && grupos.find((g) => g.usuario === campo || g.clave === campo)) || grupos[0];
  }

  async function rellenarCon(id, campo) {
    const respuesta = await pedir({ tipo: 'credencial', id });
    if (!respuesta || respuesta.error) return respuesta;
    buscar();
    const grupo = grupoDe(campo);
    if (!grupo) return { error: 'Ningún campo de inicio de sesión visible' };
    // Only visible fields of the page's own origin: rellenar checks again.
    if (grupo.usuario && respuesta.usuario) ArcavoCampos.rellenar(grupo.usuario, respuesta.usuario);
    if (grupo.clave) ArcavoCampos.rellenar(grupo.clave, respuesta.clave);
    return { hecho: true };
  }

  async function abrirLista(campo) {
    let respuesta;
    try {
      respuesta = await pedir({ tipo: 'entradas' });
    } catch (e) {
      respuesta = { error: 'Arcavo no está abierto' };
    }
    if (respuesta.error) {
      const acciones = respuesta.error === 'Bóveda bloqueada'
        ? [{ texto: 'Desbloquear', accion: () => pedir({ tipo: 'desbloquear' }) }]
        : [];
      const mensaje = respuesta.error === 'Navegador no emparejado'
        ? 'Conecte Arcavo desde el botón de la extensión'
        : respuesta.error;
      ArcavoMarca.mostrarLista(campo, [], mensaje, acciones);
      return;
    }
    const entradas = respuesta.entradas.map((e) => ({
      texto: e.usuario ? `${e.titulo} — ${e.usuario}` : e.titulo,
      accion: () => rellenarCon(e.id, campo),
    }));
    ArcavoMarca.mostrarLista(campo, entradas, entradas.length ? '' : 'Ninguna entrada para este sitio');
  }

  // A submitted login: the user name and password as they are at that
  // moment, whatever way the page sends them (a form, a script, Enter).
  function alEnviar() {
    for (const g of grupos) {
      if (g.clave && g.clave.value) {
        pedir({ tipo: 'enviado', usuario: g.usuario ? g.usuario.value : '', clave: g.clave.value, titulo: '' })
          .catch(() => {});
        return;
      }
    }
    const soloUsuario = grupos.find((g) => g.usuario && !g.clave && g.usuario.value);
    if (soloUsuario) pedir({ tipo: 'usuarioEnviado', usuario: soloUsuario.usuario.value }).catch(() => {});
  }

  const vigiladas = new WeakSet();
  function vigilarEnvios() {
    for (const raiz of ArcavoCampos.raices()) {
      if (vigiladas.has(raiz)) continue;
      vigiladas.add(raiz);
      raiz.addEventListener('submit', alEnviar, true);
      raiz.addEventListener('click', (evento) => {
        const boton = evento.target.closest && evento.target.closest('button, input[type=submit]');
        if (boton && evento.isTrusted) alEnviar();
      }, true);
      raiz.addEventListener('keydown', (evento) => {
        if (evento.key === 'Enter' && evento.target.tagName === 'INPUT') alEnviar();
      }, true);
      // Fields added after load, in the page or in a shadow root.
      new MutationObserver(programarBusqueda).observe(raiz, { childList: true, subtree: true, attributes: true });
    }
  }

  let programada = null;
  function programarBusqueda() {
    if (programada) return;
    programada = setTimeout(() => {
      programada = null;
      buscar();
    }, 150);
  }

  async function ofrecerGuardar() {
    let pendiente;
    try {
      pendiente = await pedir({ tipo: 'pendiente' });
    } catch (e) {
      return;
    }
    if (!pendiente || !pendiente.oferta) return;
    const barra = document.createElement('arcavo-guardar');
    const sombra = barra.attachShadow({ mode: 'closed' });
    barra.style.cssText = 'position:fixed;top:8px;right:8px;z-index:2147483647;';
    const caja = document.createElement('div');
    caja.setAttribute('role', 'dialog');
    caja.setAttribute('aria-label', 'Arcavo');
    caja.style.cssText = 'background:#fff;color:#1a1c1e;border:1px solid #c4c6d0;border-radius:8px;padding:12px;'
      + 'font:14px sans-serif;box-shadow:0 2px 8px rgba(0,0,0,.2);';
    const texto = document.createElement('p');
    texto.style.margin = '0 0 8px';
    texto.textContent = pendiente.oferta === 'actualizar'
      ? `¿Actualizar la contraseña de ${pendiente.usuario} en Arcavo?`
      : `¿Guardar el inicio de sesión de ${pendiente.usuario || 'este sitio'} en Arcavo?`;
    const si = document.createElement('button');
    si.textContent = pendiente.oferta === 'actualizar' ? 'Actualizar' : 'Guardar en Arcavo';
    const no = document.createElement('button');
    no.textContent = 'Ahora no';
    const responder = (guardar) => (evento) => {
      if (!evento.isTrusted) return;
      barra.remove();
      pedir({ tipo: 'guardar', si: guardar }).catch(() => {});
    };
    si.addEventListener('click', responder(true));
    no.addEventListener('click', responder(false));
    caja.append(texto, si, ' ', no);
    sombra.appendChild(caja);
    document.documentElement.appendChild(barra);
    si.focus();
  }

  // The popup asks through us, so that the page's address is the browser's.
  chrome.runtime.onMessage.addListener((mensaje, remitente, contestar) => {
    if (remitente.id !== chrome.runtime.id) return false;
    if (mensaje.tipo === 'rellenarDesdeVentana') {
      rellenarCon(mensaje.id, null).then(contestar, (e) => contestar({ error: e.message }));
      return true;
    }
    if (mensaje.tipo === 'entradasDeLaPagina') {
      pedir({ tipo: 'entradas' }).then(contestar, (e) => contestar({ error: e.message }));
      return true;
    }
    return false;
  });

  window.addEventListener('scroll', ArcavoMarca.recolocar, true);
  window.addEventListener('resize', ArcavoMarca.recolocar);
  document.addEventListener('keydown', (e) => { if (e.key === 'Escape') ArcavoMarca.cerrarLista(); }, true);
  buscar();
  ofrecerGuardar();
  // Same-origin frames that finish loading later are searched again (a
  // frame's load does not bubble, but reaches a capturing listener).
  document.addEventListener('load', programarBusqueda, true);
})();
