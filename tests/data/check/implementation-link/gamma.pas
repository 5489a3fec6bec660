unit Gamma;

interface
uses Alpha;
implementation
uses Nowhere;
end.
