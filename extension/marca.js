// The Arcavo mark in a found field and the list it opens, drawn in a closed
// shadow root of our own so that the page can neither read nor restyle them.
'use strict';

const ArcavoMarca = (() => {
  const TAMANO = 18;
  const ALTO_DE_FILA = 32;
  let anfitrion = null;
  let sombra = null;
  let lista = null;
  const marcas = new Map(); // field -> mark button

  function capa() {
    if (anfitrion && anfitrion.isConnected) return sombra;
    anfitrion = document.createElement('arcavo-capa');
    anfitrion.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;z-index:2147483647;';
    sombra = anfitrion.attachShadow({ mode: 'closed' });
    const estilo = document.createElement('style');
    estilo.textContent = `
      .marca { position: fixed; width: ${TAMANO}px; height: ${TAMANO}px; padding: 0; border: 0;
        border-radius: 4px; background: #448aff; color: #fff; font: bold 12px sans-serif; cursor: pointer; }
      .lista { position: fixed; min-width: 220px; max-width: 360px; background: #fff; color: #1a1c1e;
        border: 1px solid #c4c6d0; border-radius: 8px; box-shadow: 0 2px 8px rgba(0,0,0,.2);
        font: 14px sans-serif; padding: 4px 0; margin: 0; list-style: none; }
      .lista button { display: block; width: 100%; height: ${ALTO_DE_FILA}px; border: 0; background: none;
        text-align: left; padding: 0 12px; font: inherit; cursor: pointer; overflow: hidden; white-space: nowrap;
        text-overflow: ellipsis; }
      .lista button:hover, .lista button:focus { background: #e8eefc; }
      .lista p { margin: 0; padding: 6px 12px; }`;
    sombra.appendChild(estilo);
    document.documentElement.appendChild(anfitrion);
    return sombra;
  }

  function colocar(campo, marca) {
    const c = ArcavoCampos.caja(campo);
    marca.style.left = `${c.left + c.width - TAMANO - 4}px`;
    marca.style.top = `${c.top + (c.height - TAMANO) / 2}px`;
  }

  // One mark per visible field found; marks of fields gone are removed.
  function seguir(campos, alPulsar) {
    const raiz = capa();
    for (const [campo, marca] of marcas) {
      if (!campos.includes(campo) || !ArcavoCampos.visible(campo)) {
        marca.remove();
        marcas.delete(campo);
      }
    }
    for (const campo of campos) {
      let marca = marcas.get(campo);
      if (!marca) {
        marca = document.createElement('button');
        marca.className = 'marca';
        marca.type = 'button';
        marca.textContent = 'A';
        marca.title = 'Arcavo';
        marca.setAttribute('aria-label', 'Entradas de Arcavo para este sitio');
        marca.addEventListener('click', (evento) => {
          if (evento.isTrusted) alPulsar(campo);
        });
        raiz.appendChild(marca);
        marcas.set(campo, marca);
      }
      colocar(campo, marca);
    }
  }

  function cerrarLista() {
    if (lista) lista.remove();
    lista = null;
  }

  // The list under the field: one button per entry, or a message with
  // optional actions ({ texto, accion }).
  function mostrarLista(campo, entradas, mensaje, acciones = []) {
    cerrarLista();
    const raiz = capa();
    lista = document.createElement('div');
    lista.className = 'lista';
    lista.setAttribute('role', 'menu');
    lista.setAttribute('aria-label', 'Arcavo');
    const c = ArcavoCampos.caja(campo);
    lista.style.left = `${c.left}px`;
    lista.style.top = `${c.top + c.height + 2}px`;
    if (mensaje) {
      const p = document.createElement('p');
      p.textContent = mensaje;
      lista.appendChild(p);
    }
    for (const { texto, accion } of [...entradas, ...acciones]) {
      const boton = document.createElement('button');
      boton.type = 'button';
      boton.setAttribute('role', 'menuitem');
      boton.textContent = texto;
      boton.addEventListener('click', (evento) => {
        if (!evento.isTrusted) return;
        cerrarLista();
        accion();
      });
      lista.appendChild(boton);
    }
    raiz.appendChild(lista);
    const primero = lista.querySelector('button');
    if (primero) primero.focus();
  }

  function recolocar() {
    for (const [campo, marca] of marcas) colocar(campo, marca);
  }

  return { seguir, mostrarLista, cerrarLista, recolocar, TAMANO, ALTO_DE_FILA };
})();
