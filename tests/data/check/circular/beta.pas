unit beta;

interface
uses Gamma,  ALPHA , Delta;
implementation

end.
